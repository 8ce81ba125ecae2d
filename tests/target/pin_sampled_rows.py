#!/usr/bin/env python3
"""Writes sampled_rows.cc: for every routine height of the two scaler files, the source row that
each word of a call shows, worked out from the sampling model in exact rational arithmetic.

The target checks take these rows as their statement of the sampling, so the model is written
here afresh and on its own terms (Python's Fraction, every rounding of the model spelled out),
never from the generators' code. Run it again only to regenerate the table:

    python3 tests/target/pin_sampled_rows.py > tests/target/sampled_rows.cc
"""

from fractions import Fraction
import sys
import textwrap

VIEW_ROWS = 96
HALF_VIEW_ROWS = 48
SOURCE_SPAN = 63

# Every routine height either file has: every even height to 108, then every 4th to 126, then
# every 6th to 166. The transparent file's (2 to 28, then every 4th from 30 to 118) are among
# them.
ROUTINE_HEIGHTS = list(range(2, 110, 2)) + list(range(110, 130, 4)) + list(range(130, 167, 6))


def exponent_of(x):
    """The e with 2**e <= x < 2**(e + 1), for a positive x."""
    e = x.numerator.bit_length() - x.denominator.bit_length()
    if Fraction(2) ** e > x:
        e -= 1
    elif Fraction(2) ** (e + 1) <= x:
        e += 1
    return e


def round_to_bits(x, bits):
    """x rounded to `bits` significant bits, to nearest, ties to even. x is not negative."""
    if x == 0:
        return x
    scale = Fraction(2) ** (bits - 1 - exponent_of(x))
    scaled = x * scale
    whole = scaled.numerator // scaled.denominator
    rest = scaled - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    return whole / scale


def extended(x):
    """The x87 extended format: a 64-bit significand."""
    return round_to_bits(x, 64)


def binary64(x):
    """IEEE binary64, a C double: a 53-bit significand."""
    return round_to_bits(x, 53)


def trunc(x):
    """Toward zero, to an integer."""
    return x.numerator // x.denominator if x >= 0 else -((-x.numerator) // x.denominator)


def signed_extended(x):
    return -extended(-x) if x < 0 else extended(x)


def runs_of(height):
    """The runs of a routine height: (source row, rows, rows written), in order."""
    step = binary64(extended(Fraction(SOURCE_SPAN, height - 1)))
    if height <= VIEW_ROWS:
        pos = Fraction(0)
        visible = height
    else:
        # The product is rounded to a double before floor; the fraction is dropped.
        clip_rows = (height - VIEW_ROWS) // 2
        product = binary64(extended(step * clip_rows))
        pos = Fraction(product.numerator // product.denominator)
        visible = VIEW_ROWS
    pass_rows = visible // 2
    runs = []
    row = 0
    while row < pass_rows:
        source_row = trunc(pos)
        length = 1
        probe = pos
        while True:
            # The sum is compared before it is rounded to a double; only the kept probe is.
            total = extended(step + probe)
            if trunc(total) != source_row:
                break
            probe = binary64(total)
            length += 1
        written = min(length, HALF_VIEW_ROWS - row)
        runs.append((source_row, length, written))
        row += length
        pos = binary64(extended(extended(step * length) + pos))
    return runs


def clip_shift(height):
    k = trunc(Fraction(height - VIEW_ROWS, 2))
    q = extended(Fraction(SOURCE_SPAN, height - 1))
    return trunc(signed_extended(k * q))


def source_rows_written(height):
    rows = []
    for source_row, _, written in runs_of(height):
        rows += [source_row] * written
    return rows


def check_model():
    """The model's own worked cases: the run lengths and start rows it is defined by."""
    def lengths(height):
        return [length for _, length, _ in runs_of(height)]

    assert lengths(78) == [2, 1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 2,
                           1, 1, 1, 2, 1, 1, 1, 1, 2]
    assert lengths(92) == [2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 1, 2, 1, 2, 1, 2, 1, 2, 1, 1, 2, 1, 2,
                           1, 2, 1, 2, 1, 1, 2, 1, 2]
    assert lengths(100) == [2, 2, 1, 2, 1, 2, 2, 1, 2, 1, 2, 1, 2, 1, 2, 2, 1, 2, 1, 2, 1, 2, 2,
                            1, 2, 1, 2, 1, 2, 2]
    assert runs_of(100)[0][0] == 1
    assert runs_of(106)[0][0] == 3 and runs_of(106)[-1][0] == 31
    assert lengths(118) == [2, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1, 2,
                            2, 2, 2]
    assert lengths(134) == [3, 2, 2, 2, 2, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 3, 2, 2, 2, 2, 2]
    assert runs_of(134)[0][0] == 9
    assert lengths(148) == [3, 2, 2, 3, 2, 2, 3, 2, 2, 3, 2, 2, 3, 2, 2, 3, 2, 2, 3, 2, 2]
    assert runs_of(166)[0][0] == 13 and runs_of(166)[-1] == (30, 3, 3)
    assert [s for s, _, _ in runs_of(4)] == [0, 21]
    assert [clip_shift(h) for h in range(98, 171, 2)] == [
        0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 5, 6, 6, 7, 7, 7, 8, 8, 9, 9, 9, 9, 10, 10, 10, 11, 11, 11,
        11, 12, 12, 12, 12, 13, 13, 13, 13]
    assert [clip_shift(h) for h in (2, 4, 6, 16, 36, 46, 64, 92, 94, 96)] == [
        -2961, -966, -567, -168, -54, -35, -16, -1, 0, 0]
    # A clipped routine starts at its clip shift's source row.
    for height in ROUTINE_HEIGHTS:
        if height > VIEW_ROWS:
            assert runs_of(height)[0][0] == clip_shift(height), height


def main():
    check_model()
    out = sys.stdout
    out.write("// The source row each word of a call shows, for every routine height: written by\n"
              "// pin_sampled_rows.py from its own exact statement of the sampling model. Do not\n"
              "// edit; run the script again.\n"
              "#include \"sampled_rows.h\"\n\n"
              "const SampledRoutine kSampledRoutines[] = {\n")
    for height in ROUTINE_HEIGHTS:
        rows = source_rows_written(height)
        entry = "{%d, %d, {%s}}," % (height, len(rows), ", ".join(str(row) for row in rows))
        out.write("\n".join(textwrap.wrap(entry, width=100, initial_indent="    ",
                                           subsequent_indent="        ")) + "\n")
    out.write("};\n\nconst int kSampledRoutineCount = %d;\n\n" % len(ROUTINE_HEIGHTS))
    out.write("const SampledRoutine* SampledRoutineOf(int routine_height) {\n"
              "  for (int i = 0; i < kSampledRoutineCount; ++i) {\n"
              "    if (kSampledRoutines[i].height == routine_height) return &kSampledRoutines[i];\n"
              "  }\n"
              "  return nullptr;\n"
              "}\n")


if __name__ == "__main__":
    main()
