<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>DialogUtils</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>是(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>否(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>保存(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>放弃(&amp;D)</source>
        <translation>&amp;Discard</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>LanguageMenu</name>
    <message>
        <source>语言 / Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>下次启动 Varnel 时界面将使用所选的语言。</source>
        <translation>Varnel shows the chosen language from its next start.</translation>
    </message>
</context>
<context>
    <name>LegacyChoices</name>
    <message>
        <source>简体中文 GBK</source>
        <translation>Simplified Chinese GBK</translation>
    </message>
    <message>
        <source>简体中文 GB18030</source>
        <translation>Simplified Chinese GB18030</translation>
    </message>
    <message>
        <source>繁體中文 Big5</source>
        <translation>Traditional Chinese Big5</translation>
    </message>
    <message>
        <source>日本語 Shift-JIS</source>
        <translation>Japanese Shift-JIS</translation>
    </message>
    <message>
        <source>한국어 CP949</source>
        <translation>Korean CP949</translation>
    </message>
    <message>
        <source>西欧 Windows-1252</source>
        <translation>Western Windows-1252</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Automatic</translation>
    </message>
</context>
<context>
    <name>Mp3Info</name>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>时长: %1 秒</source>
        <translation>Duration: %1 s</translation>
    </message>
    <message>
        <source>%1 帧</source>
        <translation>%1 frames</translation>
    </message>
    <message>
        <source>版权: %1</source>
        <translation>Copyright: %1</translation>
    </message>
    <message>
        <source>原创: %1</source>
        <translation>Original: %1</translation>
    </message>
    <message>
        <source>重点: %1</source>
        <translation>Emphasis: %1</translation>
    </message>
    <message>
        <source>文件大小: %1 字节</source>
        <translation>Size: %1 bytes</translation>
    </message>
    <message>
        <source>立体声</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>联合立体声</source>
        <translation>Joint stereo</translation>
    </message>
    <message>
        <source>双通道</source>
        <translation>Dual channel</translation>
    </message>
    <message>
        <source>单通道</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>保留</source>
        <translation>Reserved</translation>
    </message>
</context>
<context>
    <name>NameMask</name>
    <message>
        <source>&lt;歌手&gt;</source>
        <translation>&lt;artist&gt;</translation>
    </message>
    <message>
        <source>&lt;歌名&gt;</source>
        <translation>&lt;title&gt;</translation>
    </message>
    <message>
        <source>&lt;专辑&gt;</source>
        <translation>&lt;album&gt;</translation>
    </message>
    <message>
        <source>&lt;年代&gt;</source>
        <translation>&lt;year&gt;</translation>
    </message>
    <message>
        <source>&lt;备注&gt;</source>
        <translation>&lt;comment&gt;</translation>
    </message>
    <message>
        <source>&lt;流派&gt;</source>
        <translation>&lt;genre&gt;</translation>
    </message>
    <message>
        <source>&lt;音轨&gt;</source>
        <translation>&lt;track&gt;</translation>
    </message>
    <message>
        <source>&lt;比特率&gt;</source>
        <translation>&lt;bit rate&gt;</translation>
    </message>
    <message>
        <source>&lt;原文件名&gt;</source>
        <translation>&lt;old file name&gt;</translation>
    </message>
    <message>
        <source>&lt;时长&gt;</source>
        <translation>&lt;duration&gt;</translation>
    </message>
    <message>
        <source>&lt;文件夹&gt;</source>
        <translation>&lt;folder&gt;</translation>
    </message>
    <message>
        <source>&lt;上级文件夹&gt;</source>
        <translation>&lt;parent folder&gt;</translation>
    </message>
</context>
<context>
    <name>varnel::ui::TAboutForm</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>CorvaneSoft 版权所有 © 2026</source>
        <translation>Copyright © 2026 CorvaneSoft</translation>
    </message>
</context>
<context>
    <name>varnel::ui::TBatchEditorPage</name>
    <message>
        <source>封面(&amp;A)</source>
        <translation>Cover (&amp;A)</translation>
    </message>
    <message>
        <source>音轨</source>
        <translation>Track</translation>
    </message>
    <message>
        <source>ID3v1.1 标签的音轨号（1–255），留空则清除音轨号</source>
        <translation>The track number of the ID3v1.1 tag (1–255); empty clears it</translation>
    </message>
</context>
<context>
    <name>varnel::ui::TBatchPlanDialog</name>
    <message>
        <source>（清空）</source>
        <translation>(cleared)</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>修复乱码</source>
        <translation>Repair Text</translation>
    </message>
    <message>
        <source>删除整个标签</source>
        <translation>Remove the whole tag</translation>
    </message>
    <message>
        <source>输入的是“%1”，ID3v1标签只能存下“%2”。</source>
        <translation>Typed “%1”; the ID3v1 tag can hold only “%2”.</translation>
    </message>
    <message>
        <source>音轨</source>
        <translation>Track</translation>
    </message>
    <message>
        <source>只写入已有ID3v1标签的文件</source>
        <translation>Only files that have an ID3v1 tag</translation>
    </message>
    <message>
        <source>1、2、3……按列表顺序</source>
        <translation>1, 2, 3... in list order</translation>
    </message>
    <message>
        <source>，每个文件夹重新编号</source>
        <translation>, again from 1 in each folder</translation>
    </message>
    <message>
        <source>，加总数</source>
        <translation>, with the total</translation>
    </message>
    <message>
        <source>音轨（自动编号）</source>
        <translation>Track (automatic numbers)</translation>
    </message>
    <message>
        <source>封面</source>
        <translation>Cover</translation>
    </message>
    <message>
        <source>删除全部图片</source>
        <translation>Remove every picture</translation>
    </message>
    <message>
        <source>写入封面：</source>
        <translation>Write cover: </translation>
    </message>
    <message>
        <source>批处理计划</source>
        <translation>Batch Plan</translation>
    </message>
    <message>
        <source>将写入 %1 个文件</source>
        <translation>Will write %1 files</translation>
    </message>
    <message>
        <source>，其中 %1 个被筛选隐藏（列在下方）</source>
        <translation>, %1 of them hidden by the filter (listed below)</translation>
    </message>
    <message>
        <source>。按“确定”写入以下内容：</source>
        <translation>. Press OK to write the following:</translation>
    </message>
    <message>
        <source>标签</source>
        <translation>Tag</translation>
    </message>
    <message>
        <source>项目</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>写入的值</source>
        <translation>Value written</translation>
    </message>
    <message>
        <source>红色的ID3v1值：标签容纳不下输入的全部文字，文件中将保存所示的值。</source>
        <translation>A red ID3v1 value: the tag cannot hold all the text typed, the file will hold the value shown.</translation>
    </message>
    <message>
        <source>被筛选隐藏的勾选文件：</source>
        <translation>Checked files hidden by the filter:</translation>
    </message>
    <message>
        <source>只写入显示的 %1 个文件，不写入隐藏的文件</source>
        <translation>Write only the %1 shown files, not the hidden ones</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>varnel::ui::TChangePreviewDialog</name>
    <message>
        <source>CP949（韩文）</source>
        <translation>CP949 (Korean)</translation>
    </message>
    <message>
        <source>繁→简</source>
        <translation>Traditional → Simplified</translation>
    </message>
    <message>
        <source>简→繁</source>
        <translation>Simplified → Traditional</translation>
    </message>
    <message>
        <source>简→繁（台湾用词）</source>
        <translation>Simplified → Traditional (Taiwan words)</translation>
    </message>
    <message>
        <source>简→繁（香港）</source>
        <translation>Simplified → Traditional (Hong Kong)</translation>
    </message>
    <message>
        <source> 被误读为 </source>
        <translation> misread as </translation>
    </message>
    <message>
        <source>以下字段将被修改，取消勾选的行不会写入</source>
        <translation>These fields will change; unchecked rows are not written</translation>
    </message>
    <message>
        <source>；其中 %1 个文件被筛选隐藏，已标出</source>
        <translation>; %1 of the files are hidden by the filter and marked</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>字段</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>当前</source>
        <translation>Now</translation>
    </message>
    <message>
        <source>修改后</source>
        <translation>New</translation>
    </message>
    <message>
        <source>来源</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>（被筛选隐藏）</source>
        <translation> (hidden by the filter)</translation>
    </message>
    <message>
        <source>只修改显示的文件，不修改被筛选隐藏的 %1 个文件</source>
        <translation>Change only the shown files, not the %1 files hidden by the filter</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>varnel::ui::TChineseConvertDialog</name>
    <message>
        <source>歌名</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>歌手</source>
        <translation>Artist</translation>
    </message>
    <message>
        <source>专辑</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>流派</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>歌词</source>
        <translation>Lyrics</translation>
    </message>
    <message>
        <source>其他字段</source>
        <translation>Other fields</translation>
    </message>
    <message>
        <source>繁體 → 简体</source>
        <translation>Traditional → Simplified</translation>
    </message>
    <message>
        <source>简体 → 繁體</source>
        <translation>Simplified → Traditional</translation>
    </message>
    <message>
        <source>简体 → 繁體 (台灣用詞)</source>
        <translation>Simplified → Traditional (Taiwan words)</translation>
    </message>
    <message>
        <source>简体 → 繁體 (香港)</source>
        <translation>Simplified → Traditional (Hong Kong)</translation>
    </message>
    <message>
        <source>简繁转换</source>
        <translation>Convert Chinese</translation>
    </message>
    <message>
        <source>转换方向(&amp;D)</source>
        <translation>&amp;Direction</translation>
    </message>
    <message>
        <source>转换的字段</source>
        <translation>Fields to convert</translation>
    </message>
    <message>
        <source>预览(&amp;P)</source>
        <translation>&amp;Preview</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>varnel::ui::TCoverBatchPage</name>
    <message>
        <source>封面</source>
        <translation>Cover</translation>
    </message>
    <message>
        <source>选择一个JPEG或PNG图片，作为每个选中文件的封面</source>
        <translation>Choose a JPEG or PNG picture as the cover of every checked file</translation>
    </message>
    <message>
        <source>浏览…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>删除全部封面</source>
        <translation>Remove all covers</translation>
    </message>
    <message>
        <source>两项都勾选时，先删除文件中的全部图片，再写入所选的封面。</source>
        <translation>With both checked, every picture of the file is removed first, then the chosen cover is written.</translation>
    </message>
</context>
<context>
    <name>varnel::ui::TCoverPage</name>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>文件图标</source>
        <translation>File icon</translation>
    </message>
    <message>
        <source>其他图标</source>
        <translation>Other icon</translation>
    </message>
    <message>
        <source>封面</source>
        <translation>Cover</translation>
    </message>
    <message>
        <source>封底</source>
        <translation>Back cover</translation>
    </message>
    <message>
        <source>内页</source>
        <translation>Leaflet</translation>
    </message>
    <message>
        <source>光盘</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>主唱</source>
        <translation>Lead artist</translation>
    </message>
    <message>
        <source>艺术家</source>
        <translation>Artist</translation>
    </message>
    <message>
        <source>指挥</source>
        <translation>Conductor</translation>
    </message>
    <message>
        <source>乐队</source>
        <translation>Band</translation>
    </message>
    <message>
        <source>作曲</source>
        <translation>Composer</translation>
    </message>
    <message>
        <source>作词</source>
        <translation>Lyricist</translation>
    </message>
    <message>
        <source>录音地点</source>
        <translation>Recording location</translation>
    </message>
    <message>
        <source>录音现场</source>
        <translation>During recording</translation>
    </message>
    <message>
        <source>演出现场</source>
        <translation>During performance</translation>
    </message>
    <message>
        <source>视频截图</source>
        <translation>Video capture</translation>
    </message>
    <message>
        <source>鲜艳的鱼</source>
        <translation>A bright coloured fish</translation>
    </message>
    <message>
        <source>插图</source>
        <translation>Illustration</translation>
    </message>
    <message>
        <source>乐队标志</source>
        <translation>Band logo</translation>
    </message>
    <message>
        <source>发行商标志</source>
        <translation>Publisher logo</translation>
    </message>
    <message>
        <source>类型 %1</source>
        <translation>Type %1</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>选择图片</source>
        <translation>Choose Picture</translation>
    </message>
    <message>
        <source>图片文件 (*.jpg *.jpeg *.png);;所有文件 (*)</source>
        <translation>Pictures (*.jpg *.jpeg *.png);;All files (*)</translation>
    </message>
    <message>
        <source>添加/替换…</source>
        <translation>Add/Replace…</translation>
    </message>
    <message>
        <source>导出…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>导出图片</source>
        <translation>Export Picture</translation>
    </message>
    <message>
        <source>无封面</source>
        <translation>No cover</translation>
    </message>
    <message>
        <source>将删除（更新后生效）</source>
        <translation>To be removed (on Update)</translation>
    </message>
    <message>
        <source>文件中没有图片。可拖入JPEG或PNG图片作为封面。</source>
        <translation>The file holds no picture. Drop a JPEG or PNG picture here as its cover.</translation>
    </message>
    <message>
        <source>图片已损坏，无法显示</source>
        <translation>The picture is damaged and cannot be shown</translation>
    </message>
    <message>
        <source>图片无法显示</source>
        <translation>The picture cannot be shown</translation>
    </message>
    <message>
        <source>%1 × %2 像素</source>
        <translation>%1 × %2 pixels</translation>
    </message>
    <message>
        <source>
%1 字节</source>
        <translation>
%1 bytes</translation>
    </message>
    <message>
        <source>%1图片 (%2)</source>
        <translation>%1 pictures (%2)</translation>
    </message>
</context>
<context>
    <name>varnel::ui::THistoryDialog</name>
    <message>
        <source>进行中</source>
        <translation>Running</translation>
    </message>
    <message>
        <source>已完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>已撤销</source>
        <translation>Undone</translation>
    </message>
    <message>
        <source>部分撤销（%1/%2）</source>
        <translation>Partly undone (%1/%2)</translation>
    </message>
    <message>
        <source>历史记录</source>
        <translation>History</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>文件数</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>撤销(&amp;U)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>重做(&amp;R)</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>清除历史(&amp;C)</source>
        <translation>&amp;Clear History</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>占用上限(&amp;M)：</source>
        <translation>Size li&amp;mit:</translation>
    </message>
    <message>
        <source>清除全部历史记录后将无法再撤销这些操作。确定清除吗？</source>
        <translation>Once the whole history is cleared, these commands can no longer be undone. Clear it?</translation>
    </message>
    <message>
        <source>共 %1 条记录，占用 %2（上限 %3，至少保留最近 %4 条）。</source>
        <translation>%1 entries, taking %2 (limit %3, the latest %4 always kept).</translation>
    </message>
    <message>
        <source>
以下记录已损坏，未列出或不完整：
</source>
        <translation>
These entries are damaged, not listed or incomplete:
</translation>
    </message>
</context>
<context>
    <name>varnel::ui::TId3v1RoomMark</name>
    <message>
        <source>ID3v1 中占 %1/%2 字节（%3）</source>
        <translation>Takes %1 of %2 bytes in ID3v1 (%3)</translation>
    </message>
    <message>
        <source>
超出 %1 字节，超出的部分将被截去</source>
        <translation>
Over %1 bytes: the rest is cut off</translation>
    </message>
    <message>
        <source>
备注超过 28 字节时，ID3v1 中的音轨号将被舍弃</source>
        <translation>
A comment over 28 bytes drops the ID3v1 track number</translation>
    </message>
    <message>
        <source>
有字符无法用%1表示，将保存为“?”</source>
        <translation>
Characters that %1 lacks are saved as “?”</translation>
    </message>
    <message>
        <source>
文件中将保存为：%1</source>
        <translation>
The file will hold: %1</translation>
    </message>
    <message>
        <source>
此文件没有ID3v1标签</source>
        <translation>
This file has no ID3v1 tag</translation>
    </message>
    <message>
        <source>
（计数为红色：文字超出容量，或有字符无法保存）</source>
        <translation>
(A red count: the text does not fit, or characters cannot be saved)</translation>
    </message>
</context>
<context>
    <name>varnel::ui::TMainForm</name>
    <message>
        <source>MP3 文件 (*.mp3)</source>
        <translation>MP3 files (*.mp3)</translation>
    </message>
    <message>
        <source>MP3 列表文件 (*.m3u *.m3u8)</source>
        <translation>MP3 playlists (*.m3u *.m3u8)</translation>
    </message>
    <message>
        <source>MP3 列表文件 (*.m3u)</source>
        <translation>MP3 playlist (*.m3u)</translation>
    </message>
    <message>
        <source>MP3 列表文件，UTF-8 (*.m3u8)</source>
        <translation>MP3 playlist, UTF-8 (*.m3u8)</translation>
    </message>
    <message>
        <source>保存时保留文件修改时间(&amp;K)</source>
        <translation>&amp;Keep Modification Time on Save</translation>
    </message>
    <message>
        <source>
……</source>
        <translation>
...</translation>
    </message>
    <message>
        <source>筛选隐藏了 %1 个文件：</source>
        <translation>The filter hides %1 files:</translation>
    </message>
    <message>
        <source>

只导出显示的 %1 个文件，还是导出全部 %2 个文件？</source>
        <translation>

Export only the %1 shown files, or all %2 files?</translation>
    </message>
    <message>
        <source>只导出显示的文件</source>
        <translation>Export Shown Files</translation>
    </message>
    <message>
        <source>全部导出</source>
        <translation>Export All</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>选择目录</source>
        <translation>Choose Folder</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>“%1”已被其他程序修改。编辑框中尚未保存的修改仍然保留；按“取消更新”可显示磁盘上的内容。</source>
        <translation>“%1” was changed by another program. The edits not yet saved are kept; Revert shows what is on the disk.</translation>
    </message>
    <message>
        <source>
%1：“%2”将保存为“%3”</source>
        <translation>
%1: “%2” will be saved as “%3”</translation>
    </message>
    <message>
        <source>ID3v1标签所用的编码（%1）容纳不下以下文字中的部分字符，这些字符将保存为“?”：</source>
        <translation>The code page of the ID3v1 tag (%1) lacks some characters of these texts; they will be saved as “?”:</translation>
    </message>
    <message>
        <source>

仍然保存吗？</source>
        <translation>

Save anyway?</translation>
    </message>
    <message>
        <source>仍然保存</source>
        <translation>Save Anyway</translation>
    </message>
    <message>
        <source>修复乱码(&amp;X)……</source>
        <translation>Repair Te&amp;xt…</translation>
    </message>
    <message>
        <source>简繁转换(&amp;J)……</source>
        <translation>Convert Chinese (&amp;J)…</translation>
    </message>
    <message>
        <source>修复乱码</source>
        <translation>Repair Text</translation>
    </message>
    <message>
        <source>简繁转换……</source>
        <translation>Convert Chinese…</translation>
    </message>
    <message>
        <source>批处理时把各文件中以旧编码保存或显示为乱码的字段改为正确的 Unicode 文字</source>
        <translation>The batch turns fields stored in a legacy code page or shown misread into the right Unicode text</translation>
    </message>
    <message>
        <source>修复乱码：把不是 UTF-8 的文件名改为 UTF-8</source>
        <translation>Repair Text: rename the file names that are not UTF-8 to UTF-8</translation>
    </message>
    <message>
        <source>简繁转换</source>
        <translation>Convert Chinese</translation>
    </message>
    <message>
        <source>撤销(&amp;U)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>重做(&amp;R)</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>历史记录(&amp;H)…</source>
        <translation>&amp;History…</translation>
    </message>
    <message>
        <source>撤销上一个写入标签的操作（Ctrl+Z）</source>
        <translation>Undo the last command that wrote tags (Ctrl+Z)</translation>
    </message>
    <message>
        <source>重做上一个撤销的操作（Ctrl+Shift+Z）</source>
        <translation>Redo the last command undone (Ctrl+Shift+Z)</translation>
    </message>
    <message>
        <source>请稍候</source>
        <translation>Please wait</translation>
    </message>
    <message>
        <source>选择文件夹</source>
        <translation>Choose Folder</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>导出(&amp;X)</source>
        <translation>E&amp;xport</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>添加文件(&amp;F)</source>
        <translation>Add &amp;Files</translation>
    </message>
    <message>
        <source>添加目录(&amp;D)</source>
        <translation>Add Fol&amp;der</translation>
    </message>
    <message>
        <source>添加Mp3列表文件&amp;m3u</source>
        <translation>Add MP3 Playlist (&amp;m3u)</translation>
    </message>
    <message>
        <source>删除文件(&amp;R)</source>
        <translation>&amp;Remove Files</translation>
    </message>
    <message>
        <source>清空(&amp;C)</source>
        <translation>&amp;Clear</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>全选(&amp;A)</source>
        <translation>Check &amp;All</translation>
    </message>
    <message>
        <source>反选(&amp;I)</source>
        <translation>&amp;Invert Checks</translation>
    </message>
    <message>
        <source>全不选(&amp;C)</source>
        <translation>&amp;Clear Checks</translation>
    </message>
    <message>
        <source>试听(&amp;P)</source>
        <translation>&amp;Play</translation>
    </message>
    <message>
        <source>导出成Mp3列表文件m3u (&amp;E)</source>
        <translation>&amp;Export as MP3 Playlist (m3u)</translation>
    </message>
    <message>
        <source>在线帮助(&amp;P)</source>
        <translation>Online Hel&amp;p</translation>
    </message>
    <message>
        <source>支持与建议(&amp;S)</source>
        <translation>&amp;Support and Suggestions</translation>
    </message>
    <message>
        <source>关于(&amp;A)...</source>
        <translation>&amp;About...</translation>
    </message>
    <message>
        <source>撤销上次重命名(&amp;Z)</source>
        <translation>Undo Last Rename (&amp;Z)</translation>
    </message>
    <message>
        <source>文件名设置</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>文件名格式(&amp;N)</source>
        <translation>File &amp;name mask</translation>
    </message>
    <message>
        <source>文件名预览(&amp;P)</source>
        <translation>&amp;Preview</translation>
    </message>
    <message>
        <source>音轨格式化(&amp;T)</source>
        <translation>&amp;Track format</translation>
    </message>
    <message>
        <source>不可用字符（如： / \ : * ? &lt; &gt; &quot; |）替换为(&amp;B)</source>
        <translation>Replace unusable characters (/ \ : * ? &lt; &gt; &quot; |) &amp;by</translation>
    </message>
    <message>
        <source>重命名(&amp;R)</source>
        <translation>&amp;Rename</translation>
    </message>
    <message>
        <source>标签 → 文件名</source>
        <translation>Tags → file name</translation>
    </message>
    <message>
        <source>文件名 → 标签</source>
        <translation>File name → tags</translation>
    </message>
    <message>
        <source>从文件名读出的标签</source>
        <translation>Tags read from the file names</translation>
    </message>
    <message>
        <source>写入ID3v1</source>
        <translation>Write ID3v1</translation>
    </message>
    <message>
        <source>写入ID3v2</source>
        <translation>Write ID3v2</translation>
    </message>
    <message>
        <source>写入(&amp;W)</source>
        <translation>&amp;Write</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>MPEG信息</source>
        <translation>MPEG</translation>
    </message>
    <message>
        <source>ID3v&amp;1标签</source>
        <translation>ID3v&amp;1 tag</translation>
    </message>
    <message>
        <source>更新(&amp;U)</source>
        <translation>&amp;Update</translation>
    </message>
    <message>
        <source>取消更新</source>
        <translation>Revert</translation>
    </message>
    <message>
        <source>ID3v&amp;2标签</source>
        <translation>ID3v&amp;2 tag</translation>
    </message>
    <message>
        <source>从ID3v1复制(&amp;M)</source>
        <translation>Fro&amp;m ID3v1</translation>
    </message>
    <message>
        <source>复制到ID3v1(&amp;O)</source>
        <translation>T&amp;o ID3v1</translation>
    </message>
    <message>
        <source>删除ID3v&amp;1</source>
        <translation>Remove ID3v&amp;1</translation>
    </message>
    <message>
        <source>删除ID3v&amp;2</source>
        <translation>Remove ID3v&amp;2</translation>
    </message>
    <message>
        <source>ID3v1标签</source>
        <translation>ID3v1 tag</translation>
    </message>
    <message>
        <source>ID3v2标签</source>
        <translation>ID3v2 tag</translation>
    </message>
    <message>
        <source>批处理(&amp;B)</source>
        <translation>&amp;Batch</translation>
    </message>
    <message>
        <source>自动编号</source>
        <translation>Number tracks</translation>
    </message>
    <message>
        <source>加总数</source>
        <translation>With total</translation>
    </message>
    <message>
        <source>每个文件夹重新编号</source>
        <translation>From 1 in each folder</translation>
    </message>
    <message>
        <source>文件重命名(&amp;R)</source>
        <translation>&amp;Rename Files</translation>
    </message>
    <message>
        <source>单首歌曲信息(&amp;M)</source>
        <translation>Single File (&amp;M)</translation>
    </message>
    <message>
        <source>高级批处理(&amp;T)</source>
        <translation>Batch &amp;Tags</translation>
    </message>
    <message>
        <source>刷新(&amp;L)</source>
        <translation>Re&amp;load</translation>
    </message>
    <message>
        <source>从磁盘重新读取列表中的每个文件</source>
        <translation>Read every file of the list again from the disk</translation>
    </message>
    <message>
        <source>旧式标签编码(&amp;L)</source>
        <translation>&amp;Legacy Tag Encoding</translation>
    </message>
    <message>
        <source>添加文件夹(含子文件夹)</source>
        <translation>Add Folder Tree</translation>
    </message>
    <message>
        <source>从列表中移除(&amp;R)</source>
        <translation>&amp;Remove from List</translation>
    </message>
    <message>
        <source>打开所在文件夹(&amp;O)</source>
        <translation>&amp;Open Containing Folder</translation>
    </message>
    <message>
        <source>复制路径(&amp;Y)</source>
        <translation>Cop&amp;y Path</translation>
    </message>
    <message>
        <source>从列表中移除，不删除磁盘上的文件</source>
        <translation>Remove from the list; the files stay on the disk</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>
（</source>
        <translation>
(</translation>
    </message>
    <message>
        <source>）</source>
        <translation>)</translation>
    </message>
    <message>
        <source>最近打开(&amp;T)</source>
        <translation>Recen&amp;t</translation>
    </message>
    <message>
        <source>启动时打开上次的文件夹(&amp;S)</source>
        <translation>Reopen Last Folders at &amp;Start</translation>
    </message>
    <message>
        <source>（无）</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>%1 - 歌手                           %6 - 流派<byte value="xd"/><byte value="xd"/>%2 - 歌名                           %7 - 音轨<byte value="xd"/><byte value="xd"/>%3 - 专辑                           %8 - 比特率<byte value="xd"/><byte value="xd"/>%4 - 年代                           %F - 原文件名<byte value="xd"/><byte value="xd"/>%5 - 备注                           %T - 时长<byte value="xd"/><byte value="xd"/>%D - 文件夹                         %P - 上级文件夹<byte value="xd"/><byte value="xd"/>%X - 跳过的文字（文件名 → 标签）<byte value="xd"/><byte value="xd"/>您可以在文件名格式列表框中选择一种默认格式,也可以使用上面的通配符和任意字符构成文件名格式，如：%1 - %2.<byte value="xd"/>如果您担心在文件名中输入了非法字符，还可设置替换字符或字符串</source>
        <translation>%1 - Artist                         %6 - Genre<byte value="xd"/><byte value="xd"/>%2 - Title                          %7 - Track<byte value="xd"/><byte value="xd"/>%3 - Album                          %8 - Bit rate<byte value="xd"/><byte value="xd"/>%4 - Year                           %F - Old file name<byte value="xd"/><byte value="xd"/>%5 - Comment                        %T - Duration<byte value="xd"/><byte value="xd"/>%D - Folder                         %P - Parent folder<byte value="xd"/><byte value="xd"/>%X - Skipped text (file name → tags)<byte value="xd"/><byte value="xd"/>Choose a mask from the list, or build one of the placeholders above and any other characters, such as %1 - %2.<byte value="xd"/>Characters a file name cannot hold can be replaced by a character or text of your choice</translation>
    </message>
</context>
<context>
    <name>varnel::ui::TMp3ListModel</name>
    <message>
        <source>歌名</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>歌手</source>
        <translation>Artist</translation>
    </message>
    <message>
        <source>时长</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>文件路径</source>
        <translation>File path</translation>
    </message>
    <message>
        <source>专辑</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>年代</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>流派</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>磁盘上已没有这个文件</source>
        <translation>This file is no longer on the disk</translation>
    </message>
    <message>
        <source>所在文件夹的名称不是 UTF-8 编码，这里按识别出的编码显示</source>
        <translation>The folder&apos;s name is not UTF-8; it is shown as read in the code page recognised</translation>
    </message>
    <message>
        <source>文件名不是 UTF-8 编码，也无法识别它的编码：“%1”只是近似的显示</source>
        <translation>The file name is not UTF-8 and its code page is not recognised: “%1” is only an approximation</translation>
    </message>
    <message>
        <source>文件名不是 UTF-8 编码，按%1 读作“%2”。用“修复乱码”可把它改名为 UTF-8</source>
        <translation>The file name is not UTF-8; read as %1 it is “%2”. Repair Text renames it to UTF-8</translation>
    </message>
    <message>
        <source>有封面图片</source>
        <translation>Has a cover picture</translation>
    </message>
    <message>
        <source>封面</source>
        <translation>Cover</translation>
    </message>
</context>
<context>
    <name>varnel::ui::TMp3ListView</name>
    <message>
        <source>封面</source>
        <translation>Cover</translation>
    </message>
</context>
<context>
    <name>varnel::ui::TRenamePlanDialog</name>
    <message>
        <source>不变</source>
        <translation>Unchanged</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>编号（重名）</source>
        <translation>Numbered (name taken)</translation>
    </message>
    <message>
        <source>不重命名</source>
        <translation>Not renamed</translation>
    </message>
    <message>
        <source>疑似乱码</source>
        <translation>Possibly misread</translation>
    </message>
    <message>
        <source>新文件名可能来自读错的文字。请将“编辑 → 旧式标签编码”选为“自动”，或先用“修复乱码”修正标签；确实要用这个文件名时，请勾选它。</source>
        <translation>A new name may come from misread text. Set Edit → Legacy Tag Encoding to Automatic, or repair the tags with Repair Text first; check the name if you do want it.</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>（</source>
        <translation> (</translation>
    </message>
    <message>
        <source>）</source>
        <translation>)</translation>
    </message>
    <message>
        <source>，被筛选隐藏</source>
        <translation>, hidden by the filter</translation>
    </message>
    <message>
        <source>重命名计划</source>
        <translation>Rename Plan</translation>
    </message>
    <message>
        <source>共 %1 个文件：重命名 %2 个，编号 %3 个，不变 %4 个，不重命名 %5 个。</source>
        <translation>%1 files: %2 renamed, %3 numbered, %4 unchanged, %5 not renamed. </translation>
    </message>
    <message>
        <source>其中 %1 个新文件名疑似乱码，未勾选；</source>
        <translation>%1 new names look misread and are unchecked: </translation>
    </message>
    <message>
        <source>%1 个文件被筛选隐藏。</source>
        <translation>%1 files are hidden by the filter. </translation>
    </message>
    <message>
        <source>按“确定”执行勾选的重命名。</source>
        <translation>Press OK to rename the checked files.</translation>
    </message>
    <message>
        <source>原文件名</source>
        <translation>Old name</translation>
    </message>
    <message>
        <source>新文件名</source>
        <translation>New name</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>只重命名显示的文件，不重命名被筛选隐藏的 %1 个文件</source>
        <translation>Rename only the shown files, not the %1 files hidden by the filter</translation>
    </message>
</context>
<context>
    <name>varnel::ui::TRenamerPage</name>
    <message>
        <source>文件名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>匹配</source>
        <translation>Match</translation>
    </message>
    <message>
        <source>歌手</source>
        <translation>Artist</translation>
    </message>
    <message>
        <source>歌名</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>专辑</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>年代</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>流派</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>音轨</source>
        <translation>Track</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>不匹配，不写入</source>
        <translation>No match, not written</translation>
    </message>
</context>
<context>
    <name>varnel::ui::TTagEditorPage</name>
    <message>
        <source>音轨</source>
        <translation>Track</translation>
    </message>
    <message>
        <source>ID3v1.1 标签的音轨号（1–255），留空表示没有音轨号</source>
        <translation>The track number of the ID3v1.1 tag (1–255); empty means none</translation>
    </message>
    <message>
        <source>封面(&amp;A)</source>
        <translation>Cover (&amp;A)</translation>
    </message>
</context>
<context>
    <name>varnel::ui::TagFields</name>
    <message>
        <source>常规信息(&amp;G)</source>
        <translation>&amp;General</translation>
    </message>
    <message>
        <source>备注(&amp;C)</source>
        <translation>&amp;Comment</translation>
    </message>
    <message>
        <source>专业信息(&amp;P)</source>
        <translation>&amp;Professional</translation>
    </message>
    <message>
        <source>歌词(&amp;L)</source>
        <translation>&amp;Lyrics</translation>
    </message>
    <message>
        <source>扩展信息(&amp;I)</source>
        <translation>Extra &amp;Info</translation>
    </message>
    <message>
        <source>歌名</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>歌手</source>
        <translation>Artist</translation>
    </message>
    <message>
        <source>专辑</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>年代</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>流派</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>音轨</source>
        <translation>Track</translation>
    </message>
    <message>
        <source>原唱</source>
        <translation>Original artist</translation>
    </message>
    <message>
        <source>歌词原创</source>
        <translation>Original lyricist</translation>
    </message>
    <message>
        <source>填词</source>
        <translation>Lyricist</translation>
    </message>
    <message>
        <source>演奏</source>
        <translation>Band</translation>
    </message>
    <message>
        <source>作曲</source>
        <translation>Composer</translation>
    </message>
    <message>
        <source>指挥</source>
        <translation>Conductor</translation>
    </message>
    <message>
        <source>歌词</source>
        <translation>Lyrics</translation>
    </message>
    <message>
        <source>发行商</source>
        <translation>Publisher</translation>
    </message>
    <message>
        <source>编码</source>
        <translation>Encoded by</translation>
    </message>
    <message>
        <source>版权商</source>
        <translation>Copyright</translation>
    </message>
    <message>
        <source>版权信息</source>
        <translation>Copyright info</translation>
    </message>
    <message>
        <source>商业信息</source>
        <translation>Commercial info</translation>
    </message>
    <message>
        <source>下载站点</source>
        <translation>Radio station</translation>
    </message>
    <message>
        <source>网址</source>
        <translation>File web page</translation>
    </message>
    <message>
        <source>歌手官网</source>
        <translation>Artist web page</translation>
    </message>
</context>
</TS>
