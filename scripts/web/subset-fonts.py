"""Makes the web page's fonts: each face cut down to the characters the game can draw, so that
the page's download stays small. The characters are those of the language files and of the
texts in the game's sources (rival names, language names); DejaVu also keeps all of Latin-1,
Latin Extended-A and the common punctuation, for names from elsewhere.

Usage: /usr/bin/python3 subset-fonts.py OUT_DIR LANGUAGE_DIR SOURCE_DIR...
The fonts are written as <Family without spaces>-<Regular|Bold>.<ttf|otf>, the names the web
build's font lookup opens. Needs Debian's python3-fonttools."""
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

DEJAVU = "/usr/share/fonts/truetype/dejavu"
NOTO_CJK = "/usr/share/fonts/opentype/noto"
# Face index of each CJK family inside Noto's collections, and which characters it draws: text
# with kana is always drawn with the Japanese face and text with hangul with the Korean one, so
# the others need neither.
CJK_FACES = {
    "JP": (0, lambda c: not is_hangul(c)),
    "KR": (1, lambda c: not is_kana(c)),
    "SC": (2, lambda c: not is_kana(c) and not is_hangul(c)),
    "TC": (3, lambda c: not is_kana(c) and not is_hangul(c)),
}
LATIN_RANGES = [(0x20, 0x7E), (0xA0, 0x17F), (0x2000, 0x206F), (0x20AC, 0x20AC)]


def is_kana(c):
    return 0x3040 <= ord(c) <= 0x30FF or 0x31F0 <= ord(c) <= 0x31FF or 0xFF66 <= ord(c) <= 0xFF9F


def is_hangul(c):
    o = ord(c)
    return 0xAC00 <= o <= 0xD7AF or 0x1100 <= o <= 0x11FF or 0x3130 <= o <= 0x318F


def is_cjk(c):
    o = ord(c)
    return (0x2E80 <= o <= 0x9FFF or 0xAC00 <= o <= 0xD7AF or 0x1100 <= o <= 0x11FF
            or 0xF900 <= o <= 0xFAFF or 0xFF00 <= o <= 0xFFEF or 0x3130 <= o <= 0x318F)


def game_characters(language_dir, source_dirs):
    chars = set()
    for f in sorted(pathlib.Path(language_dir).glob("*.txt")):
        chars |= set(f.read_text(encoding="utf-8"))
    for d in source_dirs:
        for f in sorted(pathlib.Path(d).rglob("*")):
            if f.suffix in (".cpp", ".h"):
                chars |= set(c for c in f.read_text(encoding="utf-8") if ord(c) > 0x7E)
    return {c for c in chars if c.isprintable() or c == "\u3000"}


def write_subset(source, face_index, text, out):
    options = subset.Options()
    options.layout_features = ["*"]
    options.hinting = False
    options.name_languages = ["*"]
    options.font_number = face_index
    options.drop_tables += ["FFTM"]  # FontForge's time stamps: nothing draws with them
    font = subset.load_font(source, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    subset.save_font(font, out, options)


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    chars = game_characters(sys.argv[2], sys.argv[3:])
    latin = {chr(o) for lo, hi in LATIN_RANGES for o in range(lo, hi + 1)}
    latin_text = "".join(sorted(latin | {c for c in chars if not is_cjk(c)}))
    # Spaces, digits and "%" take the script of the text around them (the text layout's
    # neutral characters): inside CJK text they are drawn with its CJK face.
    neutral = set(" \u3000%0123456789")
    cjk_text = "".join(sorted({c for c in chars if is_cjk(c)} | neutral))
    # Cutting takes seconds: a build whose characters did not change keeps the fonts it has.
    record = out.with_name(out.name + ".characters")  # beside the fonts: not shipped
    wanted = cjk_text + "\n" + latin_text + "\n" + pathlib.Path(__file__).read_text(encoding="utf-8")
    if record.exists() and record.read_text(encoding="utf-8") == wanted:
        return
    for weight, dejavu in (("Regular", "DejaVuSans.ttf"), ("Bold", "DejaVuSans-Bold.ttf")):
        write_subset(f"{DEJAVU}/{dejavu}", 0, latin_text, out / f"DejaVuSans-{weight}.ttf")
        for region, (index, draws) in CJK_FACES.items():
            text = "".join(c for c in cjk_text if draws(c))
            file = out / f"NotoSansCJK{region}-{weight}.otf"
            write_subset(f"{NOTO_CJK}/NotoSansCJK-{weight}.ttc", index, text, file)
            # Every character must have come through: a missing one draws as a box.
            missing = [c for c in text if ord(c) not in TTFont(file).getBestCmap()]
            if missing:
                sys.exit(f"{file.name} lacks {''.join(missing)}")
    record.write_text(wanted, encoding="utf-8")
    print(f"Fonts for the page: {len(cjk_text)} CJK and {len(latin_text)} other characters "
          f"in {out}")


if __name__ == "__main__":
    main()
