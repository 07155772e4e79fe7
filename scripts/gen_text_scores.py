#!/usr/bin/python3
"""Writes tags/TextScoreTables.inc: how common each Han character and each
Hangul syllable is, the tables that legacy-text detection scores a field's
readings with (tags/TextDetect.cpp).

Run with Debian's /usr/bin/python3 from the repository root:
    /usr/bin/python3 scripts/gen_text_scores.py

Sources, all of Debian's packages:
  - unicode-data: the Unihan database (/usr/share/unicode/Unihan_*.txt.bz2).
    kTGH (the 2013 general standard list: its first 3,500 are the common-use
    level), kFrequency (usage frequency of traditional characters, 1 the
    commonest), kHanyuPinlu (counts in a corpus of modern Chinese),
    kJoyoKanji and kJinmeiyoKanji (the Japanese lists), kGradeLevel (school
    grades of Hong Kong), kKoreanEducationHanja, kGB0 (GB 2312), kBigFive,
    and kTraditionalVariant / kSimplifiedVariant to carry a grade across forms.
  - hunspell-ko: the Korean word list (/usr/share/hunspell/ko.dic), whose
    syllable counts rank the Hangul syllables; Python's cp949 codec gives the
    2,350 syllables of KS X 1001.
  - skkdic: a Japanese dictionary (/usr/share/skk/SKK-JISYO.L, readings in
    hiragana and words), whose kana counts rank the kana.
  - elpa-pyim-basedict: a Chinese pinyin dictionary of words in Simplified
    characters (/usr/share/emacs/site-lisp/elpa-src/pyim-basedict-*/), whose
    words give the pairs of Han characters that stand together in words,
    their Traditional forms (Unihan's kTraditionalVariant) too.
  - hunspell-ko again: the pairs of Hangul syllables that stand together in
    its words.

Han grades (U+4E00..U+9FFF): 4 very common, 3 common, 2 known, 1 rare, 0 none
of the sources has it. Hangul grades (U+AC00..U+D7A3): 4 very frequent, 3
frequent, 2 in use, 1 in KS X 1001 or seen once, 0 otherwise. Kana grades
(U+3041..U+30FC), hiragana and katakana ranked apart: 3 frequent .. 0 rare.
"""

import bz2
import collections
import glob
import itertools
import unicodedata

UNIHAN = "/usr/share/unicode/Unihan_{}.txt.bz2"
KOREAN_WORDS = "/usr/share/hunspell/ko.dic"
JAPANESE_WORDS = "/usr/share/skk/SKK-JISYO.L"
CHINESE_WORDS = "/usr/share/emacs/site-lisp/elpa-src/pyim-basedict-*/pyim-basedict.pyim"
# A Traditional form is made for words of this many characters at most, and
# for at most this many spellings of one word.
MOST_SPELLINGS = 4
# The least grade of both characters of a Han pair that is kept.
HAN_PAIR_GRADE = 3
KANA_FIRST, KANA_LAST = 0x3041, 0x30FC
HAN_FIRST, HAN_LAST = 0x4E00, 0x9FFF
HANGUL_FIRST, HANGUL_LAST = 0xAC00, 0xD7A3
# Chinese-corpus counts from which a character is very common (about the
# 1,500 commonest of kHanyuPinlu).
PINLU_VERY_COMMON = 120


def unihan(*parts):
    fields = collections.defaultdict(dict)
    for part in parts:
        with bz2.open(UNIHAN.format(part), "rt", encoding="utf-8") as f:
            for line in f:
                if line.startswith("#") or not line.strip():
                    continue
                code, key, value = line.rstrip("\n").split("\t", 2)
                fields[int(code[2:], 16)][key] = value
    return fields


def codes(value):
    return [int(v.split("<")[0][2:], 16) for v in value.split() if v.startswith("U+")]


def han_grades():
    data = unihan("OtherMappings", "DictionaryLikeData", "Readings", "Variants", "IRGSources")
    grade = {}

    def lift(cp, g):
        if HAN_FIRST <= cp <= HAN_LAST and grade.get(cp, 0) < g:
            grade[cp] = g

    for cp, f in data.items():
        if not HAN_FIRST <= cp <= HAN_LAST:
            continue
        tgh = int(f["kTGH"].split(":")[1]) if "kTGH" in f else None
        frequency = int(f["kFrequency"]) if "kFrequency" in f else None
        pinlu = sum(int(r.split("(")[1].rstrip(")")) for r in f["kHanyuPinlu"].split()) if "kHanyuPinlu" in f else 0
        big5 = int(f["kBigFive"], 16) if "kBigFive" in f else None
        g = 1 if any(k.startswith("kIRG_") for k in f) else 0
        if (tgh and tgh <= 6500) or frequency == 5 or "kJinmeiyoKanji" in f or "kGB0" in f \
                or (big5 and big5 <= 0xC67E) or "kKoreanEducationHanja" in f:
            g = 2
        if (tgh and tgh <= 3500) or frequency == 4 or "kJoyoKanji" in f or "kGradeLevel" in f:
            g = 3
        if (frequency and frequency <= 3) or pinlu >= PINLU_VERY_COMMON:
            g = 4
        lift(cp, g)
    # A character's other form is as common as the character (the traditional
    # form of a common simplified one, and back), one grade less at the top.
    for cp, f in data.items():
        if grade.get(cp, 0) < 3:
            continue
        for key in ("kTraditionalVariant", "kSimplifiedVariant"):
            for other in codes(f.get(key, "")):
                lift(other, min(grade[cp], 3))
    return [grade.get(cp, 0) for cp in range(HAN_FIRST, HAN_LAST + 1)], han_forms(data)


def han_forms(data):
    """Which writing a character belongs to alone: 1 Simplified Chinese (in
    GB 2312, not in Big5), 2 Traditional Chinese (in Big5, not in GB 2312, with
    a simplified form), 3 Japanese (a Japanese list's, in neither), 0 shared."""
    forms = []
    for cp in range(HAN_FIRST, HAN_LAST + 1):
        f = data.get(cp, {})
        gb, big5 = "kGB0" in f, "kBigFive" in f
        if gb and not big5:
            forms.append(1)
        elif big5 and not gb and any(c != cp for c in codes(f.get("kSimplifiedVariant", ""))):
            forms.append(2)
        elif not gb and not big5 and ("kJoyoKanji" in f or "kJinmeiyoKanji" in f):
            forms.append(3)
        else:
            forms.append(0)
    return forms


def hangul_grades():
    counts = collections.Counter()
    with open(KOREAN_WORDS, encoding="utf-8") as f:
        next(f)  # the word count
        for line in f:
            word = unicodedata.normalize("NFC", line.split("/")[0].strip())
            counts.update(ch for ch in word if HANGUL_FIRST <= ord(ch) <= HANGUL_LAST)
    ksx1001 = set()
    for lead in range(0xB0, 0xC9):
        for trail in range(0xA1, 0xFF):
            ksx1001.add(bytes([lead, trail]).decode("cp949"))
    grades = []
    for cp in range(HANGUL_FIRST, HANGUL_LAST + 1):
        n = counts[chr(cp)]
        grades.append(4 if n >= 300 else 3 if n >= 100 else 2 if n >= 10 else 1 if n > 0 or chr(cp) in ksx1001 else 0)
    return grades


def kana_grades():
    counts = collections.Counter()
    with open(JAPANESE_WORDS, "rb") as f:
        for raw in f:
            line = raw.decode("euc_jp", errors="replace")
            if not line.startswith(";"):
                counts.update(ch for ch in line if KANA_FIRST <= ord(ch) <= KANA_LAST)
    grades = []
    for cp in range(KANA_FIRST, KANA_LAST + 1):
        n = counts[chr(cp)]
        # Katakana words are fewer in the dictionary than hiragana readings.
        scale = 1 if cp < 0x30A0 else 4
        grades.append(3 if n * scale >= 10000 else 2 if n * scale >= 2000 else 1 if n * scale >= 100 else 0)
    return grades


def korean_pairs():
    pairs = set()
    with open(KOREAN_WORDS, encoding="utf-8") as f:
        next(f)  # the word count
        for line in f:
            word = unicodedata.normalize("NFC", line.split("/")[0].strip())
            for a, b in zip(word, word[1:]):
                if HANGUL_FIRST <= ord(a) <= HANGUL_LAST and HANGUL_FIRST <= ord(b) <= HANGUL_LAST:
                    pairs.add((ord(a) - HANGUL_FIRST) * (HANGUL_LAST - HANGUL_FIRST + 1) + ord(b) - HANGUL_FIRST)
    return sorted(pairs)


def han_pairs(grades):
    traditional = collections.defaultdict(set)
    for cp, f in unihan("Variants").items():
        for other in codes(f.get("kTraditionalVariant", "")):
            if other != cp:
                traditional[cp].add(other)
    words = set()
    with open(glob.glob(CHINESE_WORDS)[0], encoding="utf-8") as f:
        for line in f:
            if not line.startswith(";"):
                words.update(w for w in line.split()[1:] if len(w) >= 2)
    pairs = set()
    span = HAN_LAST - HAN_FIRST + 1
    for word in words:
        for a, b in zip(word, word[1:]):
            spellings = itertools.islice(itertools.product({ord(a)} | traditional[ord(a)],
                                                           {ord(b)} | traditional[ord(b)]), MOST_SPELLINGS)
            for x, y in spellings:
                # Rare characters score low alone: their pairs would add little.
                if HAN_FIRST <= x <= HAN_LAST and HAN_FIRST <= y <= HAN_LAST and \
                        min(grades[x - HAN_FIRST], grades[y - HAN_FIRST]) >= HAN_PAIR_GRADE:
                    pairs.add((x - HAN_FIRST) * span + y - HAN_FIRST)
    return sorted(pairs)


def write_pairs(out, name, pairs, comment):
    out.write(f"// {comment}\n")
    out.write(f"inline constexpr std::array<std::uint32_t, {len(pairs)}> {name} = {{\n")
    for i in range(0, len(pairs), 12):
        out.write("    " + ", ".join(str(p) for p in pairs[i:i + 12]) + ",\n")
    out.write("};\n")


def write_grades(out, name, grades, comment):
    out.write(f"// {comment}\n")
    out.write(f"inline constexpr std::string_view {name} =\n")
    text = "".join(str(g) for g in grades)
    for i in range(0, len(text), 100):
        out.write(f'    "{text[i:i + 100]}"\n')
    out.write(";\n")


def main():
    with open("tags/TextScoreTables.inc", "w", encoding="utf-8") as out:
        out.write("// Generated by scripts/gen_text_scores.py; do not edit.\n")
        grades, forms = han_grades()
        write_grades(out, "kHanForms", forms,
                     "One digit per character from U+4E00: 1 Simplified, 2 Traditional, 3 Japanese alone, 0 shared.")
        write_grades(out, "kHanGrades", grades,
                     "One digit per character from U+4E00: 4 very common .. 1 rare, 0 unknown.")
        write_grades(out, "kHangulGrades", hangul_grades(),
                     "One digit per syllable from U+AC00: 4 very frequent .. 1 in KS X 1001, 0 other.")
        write_grades(out, "kKanaGrades", kana_grades(), "One digit per kana from U+3041: 3 frequent .. 0 rare.")
        write_pairs(out, "kHanWordPairs", han_pairs(grades),
                    "Han pairs of words, sorted: (first - U+4E00) * 20992 + second - U+4E00.")
        write_pairs(out, "kHangulWordPairs", korean_pairs(),
                    "Hangul pairs of words, sorted: (first - U+AC00) * 11172 + second - U+AC00.")


if __name__ == "__main__":
    main()
