"""Gates that hold fixture answers until a test opens them.

A fixture page asked for with ?gate=NAME is answered only once
/__release?gate=NAME has come, so that a test keeps a load running exactly
as long as it needs, however slow the machine is; /__held?gate=NAME tells
how many requests wait at the gate now, so that the test knows its request
has arrived. An opened gate stays open. No answer is held longer than
HOLD_LIMIT_S: a test that died does not leave requests waiting for ever.
"""

import threading

HOLD_LIMIT_S = 60


class _Gate:
    def __init__(self):
        self.opened = threading.Event()
        self.waiting = 0


_lock = threading.Lock()
_gates = {}


def _gate(name):
    return _gates.setdefault(name, _Gate())


def wait(name):
    """Returns once gate `name` is open, or after HOLD_LIMIT_S."""
    with _lock:
        gate = _gate(name)
        gate.waiting += 1
    try:
        gate.opened.wait(HOLD_LIMIT_S)
    finally:
        with _lock:
            gate.waiting -= 1


def release(name):
    with _lock:
        _gate(name).opened.set()


def held(name):
    """Requests waiting at gate `name` now."""
    with _lock:
        gate = _gates.get(name)
        return gate.waiting if gate else 0

