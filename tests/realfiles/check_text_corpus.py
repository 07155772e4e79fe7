"""Legacy text and mojibake over a labelled corpus: real song, artist and
album names in Simplified and Traditional Chinese, Japanese, Korean, Western
European languages and ASCII, stored the ways real collections hold them
(legacy bytes in ID3v1 and in Latin-1 frames, Unicode, UTF-8 in Latin-1
frames, and other code pages' bytes read as Latin-1 and saved as Unicode).
For each class: how many fields `info` shows right before, `fix-text` makes
right, `info --legacy-encoding auto` shows right, how many proposals change a
field that was right and how many propose the text it has (apart from those
that keep the text of a Latin-1 frame and write it anew as Unicode). A value
that the ID3v1 tag's code page cannot hold (Hangul or ö under GBK) cannot be
right in that tag: fix-text leaves its bytes and puts the text in the ID3v2
field of the same value, counted in a column of its own. Fails when a
proposal makes a right field wrong, when what fix-text writes reads back
otherwise or a second run changes it again, or when all fields together fall
below their bar; a class below its own bar is listed.

    check_text_corpus.py VARNEL_CLI [--misses]
"""

import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

SIMPLIFIED = [
    ("月亮代表我的心", "邓丽君", "岛国之情歌"), ("七里香", "周杰伦", "七里香"), ("红豆", "王菲", "唱游"),
    ("吻别", "张学友", "吻别"), ("一无所有", "崔健", "新长征路上的摇滚"), ("梦回唐朝", "唐朝", "唐朝"),
    ("无地自容", "黑豹", "黑豹"), ("蓝莲花", "许巍", "时光漫步"), ("平凡之路", "朴树", "猎户星座"),
    ("后来", "刘若英", "我等你"), ("童话", "光良", "童话"), ("晴天", "周杰伦", "叶惠美"),
    ("稻香", "周杰伦", "魔杰座"), ("十年", "陈奕迅", "黑白灰"), ("江南", "林俊杰", "第二天堂"),
    ("遇见", "孙燕姿", "我要的幸福"), ("勇气", "梁静茹", "勇气"), ("倔强", "五月天", "神的孩子都在跳舞"),
    ("春天里", "汪峰", "信仰在空中飘扬"), ("恋曲1990", "罗大佑", "昨日遗书"), ("山丘", "李宗盛", "山丘"),
    ("大海", "张雨生", "大海"), ("传奇", "王菲", "传奇"), ("小幸运", "田馥甄", "我的少女时代"),
    ("成都", "赵雷", "无法长大"), ("南山南", "马頔", "孤岛"), ("演员", "薛之谦", "绅士"),
    ("光年之外", "邓紫棋", "光年之外"), ("再见青春", "汪峰", "笑着哭"), ("弯弯的月亮", "刘欢", "弯弯的月亮"),
    ("青藏高原", "李娜", "青藏高原"), ("女儿情", "万晓利", "西游记"), ("笑傲江湖", "刘欢", "笑傲江湖"),
    ("甜蜜蜜", "邓丽君", "甜蜜蜜"), ("朋友", "周华健", "朋友"), ("心太软", "任贤齐", "心太软"),
    ("老鼠爱大米", "杨臣刚", "老鼠爱大米"), ("千里之外", "费玉清", "依然范特西"), ("发如雪", "周杰伦", "十一月的萧邦"),
    ("曹操", "林俊杰", "曹操"),
]
TRADITIONAL = [
    ("月亮代表我的心", "鄧麗君", "島國之情歌"), ("七里香", "周杰倫", "七里香"), ("愛的代價", "李宗盛", "愛的代價"),
    ("海闊天空", "Beyond", "樂與怒"), ("光輝歲月", "Beyond", "命運派對"), ("吻別", "張學友", "吻別"),
    ("千千闕歌", "陳慧嫻", "永遠是你的朋友"), ("童年", "羅大佑", "童年"), ("小城故事", "鄧麗君", "小城故事"),
    ("天黑黑", "孫燕姿", "孫燕姿同名專輯"), ("聽海", "張惠妹", "Bad Boy"), ("夜曲", "周杰倫", "十一月的蕭邦"),
    ("溫柔", "五月天", "愛情萬歲"), ("戀愛ing", "五月天", "為愛而生"), ("突然好想你", "五月天", "後青春期的詩"),
    ("我的未來不是夢", "張雨生", "我的未來不是夢"), ("鄉愁四韻", "羅大佑", "鄉愁四韻"), ("橄欖樹", "齊豫", "橄欖樹"),
    ("酒干倘賣無", "蘇芮", "搭錯車"), ("浪人情歌", "伍佰", "浪人情歌"), ("挪威的森林", "伍佰", "愛情的盡頭"),
    ("至少還有你", "林憶蓮", "至少還有你"), ("紅豆", "王菲", "唱遊"), ("傳奇", "王菲", "傳奇"),
    ("後來", "劉若英", "我等你"), ("情非得已", "庾澄慶", "情非得已"), ("獅子座", "曾軒", "獅子座"),
    ("倔強", "五月天", "神的孩子都在跳舞"), ("我願意", "王菲", "迷"), ("甜蜜蜜", "鄧麗君", "甜蜜蜜"),
    ("黃昏", "周傳雄", "Transfer"), ("說好的幸福呢", "周杰倫", "魔杰座"), ("擁抱", "五月天", "五月天第一張創作專輯"),
    ("趙雷", "趙雷", "趙小雷"), ("滄海一聲笑", "許冠傑", "笑傲江湖"), ("上海灘", "葉麗儀", "上海灘"),
]
JAPANESE = [
    ("さくら", "森山直太朗", "乾いた唄は魚の餌にちょうどいい"), ("First Love", "宇多田ヒカル", "First Love"),
    ("世界に一つだけの花", "SMAP", "SMAP 015"), ("糸", "中島みゆき", "EAST ASIA"), ("涙そうそう", "夏川りみ", "南風"),
    ("島唄", "THE BOOM", "思春期"), ("川の流れのように", "美空ひばり", "不死鳥"), ("上を向いて歩こう", "坂本九", "坂本九"),
    ("残酷な天使のテーゼ", "高橋洋子", "エヴァンゲリオン"), ("千本桜", "初音ミク", "千本桜"), ("愛してる", "高鈴", "愛してる"),
    ("ひまわりの約束", "秦基博", "ひまわりの約束"), ("海の声", "浦島太郎", "海の声"), ("レモン", "米津玄師", "レモン"),
    ("夜に駆ける", "YOASOBI", "THE BOOK"), ("恋", "星野源", "恋"), ("天体観測", "BUMP OF CHICKEN", "jupiter"),
    ("secret base", "ZONE", "Z"), ("ハナミズキ", "一青窈", "一青想"), ("木綿のハンカチーフ", "太田裕美", "心が風邪をひいた日"),
    ("時の流れに身をまかせ", "テレサ・テン", "時の流れに身をまかせ"), ("会いたくて", "西野カナ", "to LOVE"),
    ("桜坂", "福山雅治", "桜坂"), ("少年時代", "井上陽水", "ハンサムボーイ"), ("赤いスイートピー", "松田聖子", "Pineapple"),
    ("春よ、来い", "松任谷由実", "THE DANCING SUN"), ("花", "ORANGE RANGE", "ORANGE RANGE"),
    ("ロビンソン", "スピッツ", "ハチミツ"), ("紅", "X JAPAN", "BLUE BLOOD"), ("北の国から", "さだまさし", "北の国から"),
]
KOREAN = [
    ("사랑해", "아이유", "꽃갈피"), ("좋은 날", "아이유", "Real"), ("소원을 말해봐", "소녀시대", "소원을 말해봐"),
    ("거짓말", "빅뱅", "Always"), ("강남스타일", "싸이", "싸이6甲"), ("눈의 꽃", "박효신", "Soul Tree"),
    ("이등병의 편지", "김광석", "다시 부르기"), ("서른 즈음에", "김광석", "김광석 네번째"), ("난 알아요", "서태지와 아이들", "서태지와 아이들"),
    ("여행을 떠나요", "조용필", "9집"), ("킬리만자로의 표범", "조용필", "8집"), ("아름다운 강산", "이선희", "아름다운 강산"),
    ("봄날", "방탄소년단", "You Never Walk Alone"), ("주문", "동방신기", "주문"), ("너를 위해", "임재범", "너를 위해"),
    ("벚꽃 엔딩", "버스커 버스커", "버스커 버스커 1집"), ("밤편지", "아이유", "팔레트"), ("사랑했지만", "김광석", "세번째 노래모음"),
    ("잔소리", "아이유", "잔소리"), ("첫눈처럼 너에게 가겠다", "에일리", "도깨비"), ("그대에게", "신해철", "무한궤도"),
    ("오래된 노래", "스탠딩 에그", "오래된 노래"), ("가시", "버즈", "Morning of Buzz"), ("응급실", "izi", "응급실"),
    ("금요일에 만나요", "아이유", "Modern Times"), ("안녕", "폴킴", "안녕"), ("비와 당신", "박중훈", "라디오 스타"),
    ("붉은 노을", "이문세", "5집"), ("가로수 그늘 아래 서면", "이문세", "4집"), ("고래사냥", "송창식", "고래사냥"),
]
WESTERN = [
    ("Jóga", "Björk", "Homogenic"), ("Déjà Vu", "Beyoncé", "B'Day"), ("Don’t Stop Me Now", "Queen", "Jazz"),
    ("Kickstart My Heart", "Mötley Crüe", "Dr. Feelgood"), ("Hoppípolla", "Sigur Rós", "Takk..."),
    ("Adagio for Strings", "Tiësto", "Just Be"), ("Ace of Spades", "Motörhead", "Ace of Spades"),
    ("Ça plane pour moi", "Plastic Bertrand", "AN1"), ("Señorita", "Shawn Mendes", "Señorita"),
    ("Non, je ne regrette rien", "Édith Piaf", "Non, je ne regrette rien"), ("La Bohème", "Charles Aznavour", "La Bohème"),
    ("Café del Mar", "Energy 52", "Café del Mar"), ("Naïve", "The Kooks", "Inside In/Inside Out"),
    ("Für Elise", "Ludwig van Beethoven", "Klavierstücke"), ("Fête de la musique", "Stéphane", "Été"),
    ("Água de Beber", "Astrud Gilberto", "Canção"), ("Dancing Queen", "ABBA", "Arrival"),
    ("Über den Wolken", "Reinhard Mey", "Mein achtel Lorbeerblatt"), ("Ne me quitte pas", "Jacques Brel", "La Valse à Mille Temps"),
    ("Hjärtat", "Håkan Hellström", "Känn ingen sorg för mig Göteborg"), ("Rock Me Amadeus", "Falco", "Falco 3"),
    ("Mañana", "Café Tacvba", "Re"), ("L’Été indien", "Joe Dassin", "Joe Dassin"), ("Jó reggelt", "Zoë", "Zoë"),
    ("Où sont les femmes", "Patrick Juvet", "Paris by Night"), ("Bésame mucho", "Consuelo Velázquez", "Bésame"),
    ("Alors on danse", "Stromae", "Cheese"), ("Sùng", "Fiø", "Ærø"), ("It’s My Life", "Bon Jovi", "Crush"),
    ("Voilà", "Françoise Hardy", "Ma jeunesse fout le camp"),
]
ASCII = [
    ("Yesterday", "The Beatles", "Help!"), ("Hotel California", "Eagles", "Hotel California"),
    ("Smells Like Teen Spirit", "Nirvana", "Nevermind"), ("Bohemian Rhapsody", "Queen", "A Night at the Opera"),
    ("Imagine", "John Lennon", "Imagine"), ("Wonderwall", "Oasis", "Morning Glory"), ("Creep", "Radiohead", "Pablo Honey"),
    ("Hey Jude", "The Beatles", "Hey Jude"), ("Let It Be", "The Beatles", "Let It Be"), ("One", "U2", "Achtung Baby"),
]

LANGUAGES = {"zh-hans": (SIMPLIFIED, "gbk"), "zh-hant": (TRADITIONAL, "big5"), "ja": (JAPANESE, "cp932"),
             "ko": (KOREAN, "cp949"), "western": (WESTERN, "cp1252"), "ascii": (ASCII, "ascii")}
SETTING = {"gbk": "gbk", "big5": "big5", "cp932": "shift_jis", "cp949": "cp949", "cp1252": "cp1252"}

FRAME = b"\xff\xfb\x90\x64" + bytes(417 - 4)
# All fields together after fix-text, in percent: right where they are, and
# right where they are or, when the ID3v1 tag cannot hold them, in ID3v2.
OVERALL_BAR = 96
OVERALL_HELD_BAR = 99.5
# The code page the corpus is read under: the default setting.
SHOWN_CODEC = "gbk"
V2_IDS = ("TIT2", "TPE1", "TALB")
V1_NAMES = ("Title", "Artist", "Album")
V2_NAMES = ("Title2", "Artist2", "Album2")


def id3v2(frames):
    body = b"".join(fid.encode() + struct.pack(">IH", len(content), 0) + content for fid, content in frames)
    size = len(body)
    return b"ID3\3\0\0" + bytes([(size >> 21) & 127, (size >> 14) & 127, (size >> 7) & 127, size & 127]) + body


def id3v1(values):
    def field(value, width):
        return value[:width].ljust(width, b"\0")
    return (b"TAG" + field(values[0], 30) + field(values[1], 30) + field(values[2], 30) + b"2001"
            + field(b"", 30) + bytes([255]))


def cp1252_misread(raw):
    """Bytes read as Windows-1252, the five it lacks kept as C1 controls."""
    return "".join(chr(b) if 0x80 <= b <= 0x9F and b in (0x81, 0x8D, 0x8F, 0x90, 0x9D) else bytes([b]).decode("cp1252")
                   for b in raw)


def classes():
    """(class name, language, how the text is stored) for every class."""
    for language, (_, codec) in LANGUAGES.items():
        if language == "ascii":
            yield "ascii", language, "ascii"
            continue
        yield f"{codec} in ID3v1", language, "v1"
        yield f"{codec} in Latin-1 frames", language, "latin1"
        yield f"{language} UTF-16", language, "utf16"
        yield f"{language} UTF-8 in Latin-1 frames", language, "utf8"
        yield f"{language} UTF-8 read as cp1252", language, "utf8-cp1252"
        if codec != "cp1252":
            yield f"{codec} read as Latin-1", language, "misread"
    yield "zh-hans UTF-8 read as Latin-1 twice", "zh-hans", "twice"


def fits(raw):
    return len(raw) <= 30


def make_file(path, names, codec, storage):
    """Writes one file of the three names; returns the fields it holds (field name, expected text)."""
    if storage in ("v1", "ascii"):
        raws = [n.encode(codec if storage == "v1" else "ascii") for n in names]
        if not all(fits(r) for r in raws):
            return []
        data = FRAME * 8 + id3v1(raws)
        fields = list(zip(V1_NAMES, names))
    else:
        frames = []
        for fid, name in zip(V2_IDS, names):
            if storage == "latin1":
                content = b"\0" + name.encode(codec)
            elif storage == "utf16":
                content = b"\1" + name.encode("utf-16")
            elif storage == "utf8":
                content = b"\0" + name.encode("utf-8")
            elif storage == "utf8-cp1252":
                content = b"\1" + cp1252_misread(name.encode("utf-8")).encode("utf-16")
            elif storage == "misread":
                content = b"\1" + name.encode(codec).decode("latin1").encode("utf-16")
            else:  # twice
                content = b"\1" + name.encode().decode("latin1").encode().decode("latin1").encode("utf-16")
            frames.append((fid, content))
        data = id3v2(frames) + FRAME * 8
        fields = list(zip(V2_NAMES, names))
    with open(path, "wb") as f:
        f.write(data)
    return fields


def build(folder):
    """The corpus: {path: (class, [(field, expected)])}."""
    corpus = {}
    for index, (name, language, storage) in enumerate(classes()):
        rows, codec = LANGUAGES[language]
        for row_index, names in enumerate(rows):
            path = os.path.join(folder, f"{index:02d}-{row_index:02d}.mp3")
            try:
                fields = make_file(path, names, codec, storage)
            except UnicodeEncodeError:
                continue
            if fields:
                corpus[path] = (name, fields)
    return corpus


def run(cli, *args):
    return subprocess.run([cli, *args], capture_output=True, check=False).stdout.decode("utf-8")


def info(cli, paths, *options):
    values = {}
    for line in run(cli, *options, "info", *paths).splitlines():
        record = json.loads(line)
        values[record["FileName"]] = record
    return values


def proposals(cli, paths):
    found = {}
    for line in run(cli, "fix-text", "--dry-run", *paths).splitlines():
        change = json.loads(line)
        found[(change["FileName"], change["field"])] = change
    return found


def measure(cli, folder):
    corpus = build(folder)
    paths = sorted(corpus)
    before = info(cli, paths)
    auto = info(cli, paths, "--legacy-encoding", "auto")
    changes = proposals(cli, paths)
    table = {}
    for path in paths:
        name, fields = corpus[path]
        row = table.setdefault(name, {"fields": 0, "before": 0, "after": 0, "auto": 0, "broke": 0, "same": 0,
                                      "anew": 0, "unheld": 0, "in ID3v2": 0})
        for field, expected in fields:
            row["fields"] += 1
            old = before[path].get(field)
            change = changes.get((path, field))
            new = change["new"] if change else old
            row["before"] += old == expected
            row["after"] += new == expected
            row["auto"] += auto[path].get(field) == expected
            row["broke"] += bool(change) and old == expected and new != expected
            if "--misses" in sys.argv and (new != expected or (change and old == expected and new != expected)):
                print(f"miss [{name}] {field}: expected {expected!r}, shown {old!r}, proposed {new!r}")
            # Legacy bytes of a Latin-1 frame are written anew as Unicode, the text kept.
            anew = bool(change) and new == old and " Latin-1 frames" in name
            row["anew"] += anew
            row["same"] += bool(change) and new == old and not anew
            if field in V1_NAMES and new != expected and not holds(expected):
                # What the ID3v1 tag cannot hold goes to the empty ID3v2 field.
                row["unheld"] += 1
                copy = changes.get((path, V2_NAMES[V1_NAMES.index(field)]))
                row["in ID3v2"] += bool(copy) and copy["new"] == expected
    # What fix-text writes reads back as what it proposed, and a second run finds nothing.
    run(cli, "fix-text", *paths)
    written = info(cli, paths)
    again = proposals(cli, paths)
    unstable = len(again)
    if "--misses" in sys.argv:
        for (path, field), change in again.items():
            print(f"again [{corpus[path][0]}] {field}: {change['old']!r} -> {change['new']!r} ({change['from']})")
    for (path, field), change in changes.items():
        table[corpus[path][0]].setdefault("written wrong", 0)
        table[corpus[path][0]]["written wrong"] += written[path].get(field) != change["new"]
    return table, unstable


def holds(text):
    try:
        text.encode(SHOWN_CODEC)
        return True
    except UnicodeEncodeError:
        return False


def percent(n, d):
    return 100.0 * n / d if d else 100.0


def main():
    cli = sys.argv[1]
    folder = tempfile.mkdtemp(prefix="varnel-textcorpus-")
    try:
        table, unstable = measure(cli, folder)
    finally:
        shutil.rmtree(folder)
    total = {k: sum(row.get(k, 0) for row in table.values())
             for k in ("fields", "before", "after", "broke", "same", "anew", "in ID3v2", "written wrong")}
    print("| stored as | fields | right before | right after fix-text | ID3v1 cannot hold it: right in ID3v2 | "
          "right, or in ID3v2 | auto | right made wrong | proposals equal to the text | same text written as Unicode |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    failures = []
    for name, row in table.items():
        after = percent(row["after"], row["fields"])
        held = percent(row["after"] + row["in ID3v2"], row["fields"])
        legacy = " in ID3v1" in name or " in Latin-1 frames" in name and "UTF-8" not in name
        unheld = f"{row['in ID3v2']} of {row['unheld']}" if row["unheld"] else ""
        print(f"| {name} | {row['fields']} | {percent(row['before'], row['fields']):.0f}% | {after:.0f}% | {unheld} | "
              f"{held:.0f}% | {percent(row['auto'], row['fields']):.0f}% | {row['broke']} | {row['same']} | "
              f"{row['anew'] or ''} |")
        bar = 90 if "read as Latin-1" in name and name.split()[0] in ("cp932", "cp949") else 95
        if held < bar:
            failures.append(f"{name}: {held:.1f}% right after fix-text (or in ID3v2), below {bar}%")
        if legacy and percent(row["auto"], row["fields"]) < 95:
            failures.append(f"{name}: {percent(row['auto'], row['fields']):.1f}% right under auto, below 95%")
    overall = percent(total["after"], total["fields"])
    overall_held = percent(total["after"] + total["in ID3v2"], total["fields"])
    print(f"| all | {total['fields']} | {percent(total['before'], total['fields']):.1f}% | {overall:.1f}% | "
          f"{total['in ID3v2']} | {overall_held:.1f}% | | {total['broke']} | {total['same']} | {total['anew']} |")
    print(f"written values that read back otherwise: {total['written wrong']}; proposals of a second run: {unstable}")
    if overall < OVERALL_BAR:
        failures.append(f"all fields: {overall:.1f}% right after fix-text, below {OVERALL_BAR}%")
    if overall_held < OVERALL_HELD_BAR:
        failures.append(f"all fields: {overall_held:.1f}% right after fix-text or in ID3v2, below {OVERALL_HELD_BAR}%")
    if total["broke"]:
        failures.append(f"{total['broke']} proposals change a field that was right")
    if total["written wrong"] or unstable:
        failures.append("what fix-text writes does not read back, or a second run changes it again")
    hard = [f for f in failures if not f.startswith(tuple(table))]
    for failure in failures:
        print("FAIL:" if failure in hard else "below its bar:", failure)
    return 1 if hard else 0


if __name__ == "__main__":
    sys.exit(main())
