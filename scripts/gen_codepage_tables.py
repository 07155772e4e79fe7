#!/usr/bin/python3
"""Writes tags/CodePageTables.inc, the tables of the legacy code pages other
than CP936 (which has scripts/gen_cp936_table.py), and tags/FrequentHan.inc,
the frequent-character set that per-field detection scores with.

Run with Debian's /usr/bin/python3 from the repository root:
    /usr/bin/python3 scripts/gen_codepage_tables.py

The mappings come from Python's codecs: cp950 (Big5), cp932 (Shift-JIS),
cp949 (Unified Hangul), gb18030 and cp1252. Mappings to the private use area
and to C1 controls are left out: such bytes decode to U+FFFD, as unmapped ones
do. The traditional forms of the frequent Hanzi come from OpenCC's s2t
conversion (the opencc command of Debian's opencc package).
"""

import subprocess

LEADS = range(0x81, 0xFF)
TRAIL_FIRST = 0x40
TRAIL_COUNT = 0x100 - TRAIL_FIRST

# The most frequent Hanzi of Simplified-Chinese text (song titles, names and
# prose), by rough frequency; their traditional forms are added below.
FREQUENT_HANZI = (
    "的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自着去之过家学对可她里后小么心"
    "多天而能好都然没日于起还发成事只作当想看文无开手十用主行方又如前所本见经头面公同三已老从动两长知民样现分将"
    "外但身些与高意进把法此实回二理美点月明其种声全工己话儿者向情部正名定女问力机给等几很业最间新什打便位因重被"
    "走电四第门相次东政海口使教西再平真听世气信北少关并内加化由却代军产入先山五太水万市眼体别处总才场师书比住员"
    "九笑性通目华报立马命张活难神数件安表原车白应路期叫死常提感金何更反合放做系计或司利受光王果亲界及今京务制解"
    "各任至清物台象记边共风战干接它许八特觉望直服毛林题建南度统色字请交爱让认算论百吃义科怎元社术结六功指思非流"
    "每青管夫连远资队跟带花快条院变联言权往展该领传近留红治决周保达办运武半候七必城父强步完革深区即求品士转量空"
    "甚众技轻程告江语英基派满式李息写呢识极令黄德收脸钱党倒未持取设始版双历越史商千片容研像找友孩站广改议形委早"
    "房音火际则首单据导影失拿网香似斯专石若兵弟谁校读志飞观争究包组造落视济喜离虽坐集编宝谈府拉黑且随格尽剑讲布"
    "杀微怕母调局根曾准团段终乐切级克精哪官示冷域假拍歌曲唱梦雨夜春秋夏冬雪云星阳光泪恋伤忘永远幸福快乐寂寞温柔"
    "朋友再见等待回忆青春孤单思念月亮天空海洋故乡妈妈宝贝情人恋爱伦杰周邓丽君王菲张学友刘德华陈奕迅林俊杰蔡依林"
    "孙燕姿五月天梁静茹莫文蔚许嵩汪峰李宗盛罗大佑齐秦郑智化童安格张信哲任贤齐刀郎萧敬腾杨宗纬田馥甄范玮琪苏打绿"
)
# Frequent kanji of Japanese text beyond those above (kana are scored apart).
FREQUENT_KANJI = "日本語私君僕恋愛夢桜花空涙心声歌夜明星雨風雪海未来世界時間手紙約束季節物語少女"


def double_byte(codec, decode_only_lead=None):
    single = [0] * 128
    table = [0] * (len(LEADS) * TRAIL_COUNT)
    encode = {}
    for b in range(0x80, 0x100):
        try:
            ch = bytes([b]).decode(codec)
        except UnicodeDecodeError:
            continue
        cp = ord(ch)
        if len(ch) == 1 and usable(cp):
            single[b - 0x80] = cp
            encode.setdefault(cp, b)
    for lead in LEADS:
        if single[lead - 0x80]:
            continue
        any_pair = False
        for trail in range(TRAIL_FIRST, 0x100):
            try:
                ch = bytes([lead, trail]).decode(codec)
            except UnicodeDecodeError:
                continue
            if len(ch) != 1 or not usable(ord(ch)):
                continue
            cp = ord(ch)
            table[(lead - 0x81) * TRAIL_COUNT + trail - TRAIL_FIRST] = cp
            encode.setdefault(cp, (lead << 8) | trail)
            any_pair = True
        if any_pair:
            single[lead - 0x80] = 1  # a lead byte
    return single, table, encode


def usable(cp):
    return cp >= 0xA0 and not (0xE000 <= cp <= 0xF8FF) and cp <= 0xFFFF and cp != 0xFFFD


def write_array(out, name, ctype, values, per_line=16, fmt="0x{:04X}"):
    out.write(f"inline constexpr std::array<{ctype}, {len(values)}> {name} = {{{{\n")
    for i in range(0, len(values), per_line):
        out.write(",".join(fmt.format(v) for v in values[i:i + per_line]) + ",\n")
    out.write("}};\n")


def write_pairs(out, name, encode):
    pairs = sorted(encode.items())
    out.write(f"inline constexpr std::array<TCodePair, {len(pairs)}> {name} = {{{{\n")
    for i in range(0, len(pairs), 8):
        out.write(",".join(f"{{0x{u:04X},0x{c:04X}}}" for u, c in pairs[i:i + 8]) + ",\n")
    out.write("}};\n")


def gb18030_ranges():
    """The BMP part of GB18030's four-byte area: runs of consecutive linear
    indexes that map to consecutive code points, as (linear, code point, count)."""
    runs = []
    for linear in range(0, 39420):
        b4 = 0x30 + linear % 10
        b3 = 0x81 + linear // 10 % 126
        b2 = 0x30 + linear // 1260 % 10
        b1 = 0x81 + linear // 12600
        try:
            ch = bytes([b1, b2, b3, b4]).decode("gb18030")
        except UnicodeDecodeError:
            continue
        cp = ord(ch)
        if len(ch) != 1 or not usable(cp):
            continue
        if runs and runs[-1][0] + runs[-1][2] == linear and runs[-1][1] + runs[-1][2] == cp:
            runs[-1][2] += 1
        else:
            runs.append([linear, cp, 1])
    return runs


def frequent_set():
    simplified = "".join(dict.fromkeys(FREQUENT_HANZI + FREQUENT_KANJI))
    traditional = subprocess.run(["opencc", "-c", "s2t.json"], input=simplified, capture_output=True,
                                 text=True, check=True).stdout
    chars = set(simplified) | set(traditional.strip())
    return sorted(ord(c) for c in chars if ord(c) >= 0x3400)


def main():
    with open("tags/CodePageTables.inc", "w", encoding="utf-8") as out:
        write_tables(out)
    with open("tags/FrequentHan.inc", "w", encoding="utf-8") as out:
        out.write("// Generated by scripts/gen_codepage_tables.py; do not edit.\n")
        out.write("// The frequent Hanzi and kanji (simplified and traditional), sorted.\n")
        write_array(out, "kFrequentHan", "std::uint16_t", frequent_set())


def write_tables(out):
    out.write("// Generated by scripts/gen_codepage_tables.py; do not edit.\n")
    out.write("// Double-byte tables: index (lead - 0x81) * 192 + (trail - 0x40); 0 = unmapped.\n")
    out.write("// Single-byte tables, bytes 0x80-0xFF: the code point, 1 for a lead byte, 0 = unmapped.\n")
    out.write("// Encode tables: {code point, code} sorted by code point; codes < 0x100 are one byte.\n")
    for codec, name in (("cp950", "Cp950"), ("cp932", "Cp932"), ("cp949", "Cp949"), ("gb18030", "Gb18030")):
        single, table, encode = double_byte(codec)
        write_array(out, f"k{name}Single", "std::uint16_t", single)
        write_array(out, f"k{name}Double", "std::uint16_t", table)
        write_pairs(out, f"k{name}Encode", encode)
    single = [0] * 128
    encode = {}
    for b in range(0x80, 0x100):
        try:
            cp = ord(bytes([b]).decode("cp1252"))
        except UnicodeDecodeError:
            continue
        if usable(cp):
            single[b - 0x80] = cp
            encode[cp] = b
    write_array(out, "kCp1252Single", "std::uint16_t", single)
    write_pairs(out, "kCp1252Encode", encode)
    ranges = gb18030_ranges()
    out.write("// GB18030 four-byte BMP runs: {linear index, first code point, count}.\n")
    out.write(f"inline constexpr std::array<TGbRun, {len(ranges)}> kGb18030Runs = {{{{\n")
    for i in range(0, len(ranges), 8):
        out.write(",".join(f"{{{l},0x{c:04X},{n}}}" for l, c, n in ranges[i:i + 8]) + ",\n")
    out.write("}};\n")


if __name__ == "__main__":
    main()
