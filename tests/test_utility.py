"""Utilities: random ranges, single-precision distance and the overlap tests,
also at the ends of the 32-bit coordinate range."""
import pytest
from hypothesis import given
from hypothesis import strategies as st

import _holmvane as hv

INT_MIN, INT_MAX = -(2**31), 2**31 - 1
coord = st.integers(INT_MIN, INT_MAX)


def test_random_equal_bounds():
    assert hv.random(5, 5) == 5
    assert hv.random(INT_MIN, INT_MIN) == INT_MIN


@pytest.mark.parametrize("low, high", [(1, 10), (-3, 3), (0, 1), (INT_MAX - 1, INT_MAX), (INT_MIN, INT_MIN + 2)])
def test_random_bounds_are_inclusive_in_either_order(low, high):
    for a, b in ((low, high), (high, low)):
        seen = {hv.random(a, b) for _ in range(400)}
        assert min(seen) == low and max(seen) == high


@pytest.mark.parametrize(
    "low, high",
    [(INT_MIN, INT_MAX), (INT_MIN, 0), (-1, INT_MAX), (0, INT_MAX), (INT_MIN, -1)],
    ids=["full-range", "low-half-and-zero", "high-half-and-minus-one", "non-negative", "negative"],
)
def test_random_wide_spans_stay_in_bounds_and_spread(low, high):
    # Spans that do not fit in a signed 32-bit number must neither divide by
    # zero nor leave the bounds, and draws must reach both halves of the span.
    values = [hv.random(high, low) for _ in range(300)]
    assert all(low <= v <= high for v in values)
    middle = (low + high) // 2
    assert any(v <= middle for v in values) and any(v > middle for v in values)


def test_random_arguments():
    assert 1 <= hv.random(min_val=1, max_val=2) <= 2
    with pytest.raises(TypeError):
        hv.random(1.0, 2)
    with pytest.raises(TypeError):
        hv.random(0, 2**31)


@pytest.mark.parametrize(
    "args, expected",
    [
        ((0, 0, 3, 4), 5.0),
        ((1, 2, 4, 6), 5.0),
        ((7, -7, 7, -7), 0.0),
        ((0, 0, 1, 1), 1.4142135381698608),  # single-precision square root
        ((0, 0, 16777217, 0), 16777216.0),  # the difference is rounded to single precision
        ((0, 0, 1, 16777216), 16777216.0),  # 1 + 2**48 is rounded in the sum
        ((INT_MIN, 0, INT_MAX, 0), 4294967296.0),  # the difference does not wrap
        ((INT_MIN, INT_MIN, INT_MAX, INT_MAX), 6074000896.0),  # sqrt(2**65) in single precision
    ],
)
def test_distance(args, expected):
    assert hv.distance(*args) == expected


def test_distance_keywords():
    assert hv.distance(x1=0, y1=0, x2=0, y2=2) == 2.0


@pytest.mark.parametrize(
    "args, expected",
    [
        ((0, 0, 10, 10, 10, 0, 10, 10), False),  # touching edges
        ((0, 0, 10, 10, 9, 0, 10, 10), True),
        ((0, 0, 10, 10, 0, 10, 10, 10), False),
        ((0, 0, 10, 10, 9, 9, 10, 10), True),
        ((5, 5, 0, 0, 0, 0, 10, 10), True),  # zero-sized, strictly inside
        ((0, 5, 0, 1, 0, 0, 10, 10), False),  # zero-sized, on the left edge
        ((0, 0, 0, 0, 0, 0, 0, 0), False),
        ((INT_MAX - 10, 0, 100, 10, INT_MAX - 5, 0, 1, 10), True),  # x + w passes the 32-bit range
        ((INT_MIN, INT_MIN, INT_MAX, INT_MAX, -5, -5, 1, 1), True),
    ],
)
def test_rect_overlap(args, expected):
    assert hv.rect_overlap(*args) is expected
    assert hv.rect_overlap(*args[4:], *args[:4]) is expected


@pytest.mark.parametrize(
    "args, expected",
    [
        ((0, 0, 5, 10, 0, 5), True),  # touching
        ((0, 0, 5, 11, 0, 5), False),
        ((0, 0, 5, 3, 4, 0), True),  # the distance is exactly 5
        ((0, 0, 2, 3, 4, 2), False),
        ((0, 0, 0, 0, 0, 0), True),
        ((INT_MIN, 0, 1, INT_MAX, 0, 1), False),  # the difference does not wrap
        ((INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MAX), False),
        ((0, 0, INT_MAX, INT_MAX, 0, INT_MAX), True),
    ],
)
def test_circle_overlap(args, expected):
    assert hv.circle_overlap(*args) is expected
    assert hv.circle_overlap(*args[3:], *args[:3]) is expected


@pytest.mark.parametrize(
    "args, expected",
    [
        ((0, 0, 0, 0, 10, 10), True),
        ((9, 9, 0, 0, 10, 10), True),
        ((10, 0, 0, 0, 10, 10), False),
        ((0, 10, 0, 0, 10, 10), False),
        ((-1, 0, 0, 0, 10, 10), False),
        ((0, 0, 0, 0, 0, 0), False),  # an empty rectangle holds no point
        ((INT_MAX, 0, INT_MAX - 1, 0, 5, 1), True),  # x + w passes the 32-bit range
    ],
)
def test_point_in_rect(args, expected):
    assert hv.point_in_rect(*args) is expected


@given(st.lists(coord, min_size=8, max_size=8))
def test_overlaps_use_exact_integers_over_the_whole_range(v):
    x1, y1, w1, h1, x2, y2, w2, h2 = v
    assert hv.rect_overlap(*v) == (x2 < x1 + w1 and x1 < x2 + w2 and y2 < y1 + h1 and y1 < y2 + h2)
    assert hv.point_in_rect(x1, y1, x2, y2, w2, h2) == (x2 <= x1 < x2 + w2 and y2 <= y1 < y2 + h2)
    assert hv.circle_overlap(x1, y1, w1, x2, y2, w2) == ((w1 + w2) ** 2 >= (x1 - x2) ** 2 + (y1 - y2) ** 2)
