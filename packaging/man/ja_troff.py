#!/usr/bin/env python3
"""Makes scdoc's troff of a Japanese page break as Japanese text does: groff
breaks lines only at spaces, which Japanese does not write. Source lines of
one paragraph that meet between two Japanese characters are joined without
the space troff would put there, and a zero-width break point (\\:) goes
between Japanese characters, except before closing and after opening marks.
Filter: ja_troff.py < page.1 > page.1"""
import sys

NO_BREAK_BEFORE = set("、。，．・：；？！）」』】〕ー々ぁぃぅぇぉっゃゅょァィゥェォッャュョ")
NO_BREAK_AFTER = set("（「『【〔")


def japanese(c):
    return "\u3000" <= c <= "\u9fff" or "\uff00" <= c <= "\uffef"


def is_text(line):
    return line != "" and not line.startswith((".", "'"))


def joined(lines):
    out = []
    for line in lines:
        if out and is_text(out[-1]) and is_text(line) and japanese(out[-1][-1]) and japanese(line[0]):
            out[-1] += line
        else:
            out.append(line)
    return out


def with_breaks(line):
    if not is_text(line):
        return line
    text = []
    for i, c in enumerate(line):
        text.append(c)
        nxt = line[i + 1] if i + 1 < len(line) else ""
        if japanese(c) and nxt and japanese(nxt) and c not in NO_BREAK_AFTER and nxt not in NO_BREAK_BEFORE:
            text.append("\\:")
    return "".join(text)


def main():
    lines = sys.stdin.read().split("\n")
    sys.stdout.write("\n".join(with_breaks(line) for line in joined(lines)))


if __name__ == "__main__":
    main()
