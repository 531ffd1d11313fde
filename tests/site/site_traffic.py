"""Traffic of the fixture sites, per fixture: how many requests are being
answered now, how many have come, the most answered at once, the request
target of the last one as it came on the wire, and the seeded delays that a
test may ask for.

A test that drives the reader with many overlapping requests waits for
`open` to reach 0 before it looks at the window, and asks for delays drawn
from its own seed so that a failing run can be replayed.
"""

import random
import threading


class FixtureTraffic:
    def __init__(self):
        self.open = 0
        self.total = 0
        self.most = 0
        self.rng = None
        self.max_delay_ms = 0
        self.last_target = ""


_lock = threading.Lock()
_fixtures = {}


def _traffic(name):
    return _fixtures.setdefault(name, FixtureTraffic())


def begin(name, target=""):
    """A request of fixture `name`, for `target` (its raw request target), is
    being answered; returns the delay in seconds drawn for it (0 unless
    delays were asked for)."""
    with _lock:
        traffic = _traffic(name)
        traffic.last_target = target
        traffic.open += 1
        traffic.total += 1
        traffic.most = max(traffic.most, traffic.open)
        if traffic.rng is None or traffic.max_delay_ms <= 0:
            return 0.0
        return traffic.rng.randint(0, traffic.max_delay_ms) / 1000.0


def end(name):
    """The answer of a request of fixture `name` has been sent (or given up)."""
    with _lock:
        _traffic(name).open -= 1


def counts(name):
    """(open, total, most) for fixture `name`."""
    with _lock:
        traffic = _traffic(name)
        return traffic.open, traffic.total, traffic.most


def last_target(name):
    """The raw request target of the last request of fixture `name`."""
    with _lock:
        return _traffic(name).last_target


def set_delays(name, seed, max_delay_ms):
    """Every later request of fixture `name` waits a delay from 0 to
    max_delay_ms ms, drawn in order of arrival from a generator seeded with
    seed; max_delay_ms 0 switches the delays off. Also restarts `most`."""
    with _lock:
        traffic = _traffic(name)
        traffic.rng = random.Random(seed) if max_delay_ms > 0 else None
        traffic.max_delay_ms = max_delay_ms
        traffic.most = traffic.open
