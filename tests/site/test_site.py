#!/usr/bin/env python3
"""The test site: the local catalogue site (catalogue_site/catalogue_site.py),
with the fixture sites of the reader's tests and scripted answers for the
HTTP client's tests on top:

  /echo              the raw request bytes as the body, the request line also
                     in an X-Request-Line header (a HEAD answer has no body)
  /status?code=N&reason=R&body=B
                     a chosen status line and body
  /empty             200 with an empty body
  /zero              a body with a zero byte: "abcd\\0efgh"
  /reset?after=N     N body bytes of a longer announced body, then a reset
  /slow?ms=N         waits N ms, then answers "slow"
  /stall, /stall/...?every=MS&for=MS
                     the status line at once, then its header lines one byte
                     every MS ms (3000) for about FOR ms (45000) without ever
                     ending them; then a clean close
  /short?announce=N&send=M
                     a head announcing Content-Length N, M body bytes, then a
                     clean close (FIN)
  /silent, /silent/...
                     reads the request and never answers; the connection is
                     held until the client goes away or the site stops
  /__silent?path=P   how many connections /silent holds now for the path P
                     (all of them without path=), as a number
  /fixture/NAME/...  the fixture sites of fixture_NAME.py; any of their pages
                     also takes
                       ?delay=MS  answer MS ms late
                       ?gate=NAME answer once /__release?gate=NAME has
                                  come (site_gates.py)
                       ?cut=N     announce the whole body, send its first N
                                  bytes, then reset the connection once the
                                  client has acknowledged them and (when it
                                  runs on this machine) read them
                       ?drip=MS   send the head at once and the body in small
                                  pieces, one every 100 ms, over about MS ms
  /fixture/NAME~TAG/...
                     the same fixture site (its links keep the TAG), with its
                     requests counted apart: one test's own
  /__requests?fixture=NAME
                     "OPEN TOTAL MOST": requests of fixture NAME (or NAME~TAG)
                     being answered now, answered since the site started, and
                     the most answered at once since the last /__delays
  /__last?fixture=NAME
                     the request target of the last request of fixture NAME
                     (or NAME~TAG) byte for byte as it came, percent escapes
                     and all
  /__delays?fixture=NAME&seed=S&max=MS
                     every later request of fixture NAME waits a delay of 0
                     to MS ms drawn, in order of arrival, from a generator
                     seeded with S (max=0: no delays)
  /__release?gate=NAME
                     opens gate NAME: the fixture pages held there are
                     answered, later ones at once
  /__held?gate=NAME  how many fixture requests wait at gate NAME now
  /auth/...          401 with a Basic challenge until the request carries
                     Authorization, then the raw request bytes as the body
  /redirect?to=X&case=lower&cookie=C
                     302 Found with "Location: X" ("location: X" with
                     case=lower), optionally setting the cookie C
  /cookies?set=LINE&set=LINE...
                     200 with each LINE as a header line, as written and in order

A request line naming an absolute URI ("GET http://host/path HTTP/1.1") is
answered as a proxy would, without forwarding anything: the body is the raw
request the proxy received; a target path under /proxy-auth/ gets 407 with a
Basic challenge until the request carries Proxy-Authorization.

Usage:
  test_site.py --port P                      serve in the foreground
  test_site.py --port P --library DIR      serve the classics converted by classics_convert.py
                                             at "/" instead of the made-up library
  test_site.py --port P --daemon PIDFILE
                                             serve in the background; returns once it answers
  test_site.py --stop PIDFILE                stop a background server
"""

import fcntl
import os
import select
import socket
import struct
import sys
import termios
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "catalogue_site"))

import catalogue_site  # noqa: E402
import fixtures  # noqa: E402
import site_gates  # noqa: E402
import site_traffic  # noqa: E402
from catalogue_site import REASONS, not_found, response  # noqa: E402

DRIP_INTERVAL_MS = 100


def unacknowledged_bytes(sock):
    """Bytes sent on sock that the peer has not acknowledged (Linux)."""
    return struct.unpack("i", fcntl.ioctl(sock.fileno(), termios.TIOCOUTQ, b"\0\0\0\0"))[0]


def unread_by_peer(sock):
    """Bytes that the peer's socket, on this machine, has received but its
    program has not read yet (Linux, /proc/net/tcp); None when not found."""
    def proc_address(address):
        ip, port = address[:2]
        return "{0:08X}:{1:04X}".format(struct.unpack("<I", socket.inet_aton(ip))[0], port)

    peer, here = proc_address(sock.getpeername()), proc_address(sock.getsockname())
    with open("/proc/net/tcp") as table:
        for line in table.readlines()[1:]:
            fields = line.split()
            if fields[1] == peer and fields[2] == here:
                return int(fields[4].split(":")[1], 16)
    return None


def number(request, name, default):
    """The query value name as a number; default when absent or no number."""
    value = request.query_value(name, str(default))
    return int(value) if value.isdigit() else default


class TestHandler(catalogue_site.Handler):
    def answer(self, request):
        path = request.path
        if request.target.lower().startswith(("http://", "https://")):
            self.answer_as_proxy(request)
        elif path == "/echo":
            request_line = request.raw.partition(b"\r\n")[0].decode("latin-1")
            self.send(response(200, request.raw, "text/plain", extra=["X-Request-Line: " + request_line]))
        elif path == "/status":
            code = request.query_value("code", "200")
            code = int(code) if code.isdigit() else 200
            reason = request.query_value("reason", REASONS.get(code, "Unknown"))
            self.send(response(code, request.query_value("body").encode("gbk", errors="replace"),
                               reason=reason))
        elif path == "/empty":
            self.send(response(200, b"", "text/plain"))
        elif path == "/zero":
            self.send(response(200, b"abcd\x00efgh", "text/plain"))
        elif path == "/reset":
            after = request.query_value("after", "0")
            after = int(after) if after.isdigit() else 0
            head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: {0}\r\n\r\n".format(
                after + 100000).encode("latin-1")
            self.send(head + b"x" * after)
            time.sleep(0.2)
            # A zero linger time makes close() send a reset instead of a FIN.
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.connection.close()
        elif path == "/stall" or path.startswith("/stall/"):
            self.send_stalled_head(number(request, "every", 3000), number(request, "for", 45000))
        elif path == "/short":
            announced, sent = number(request, "announce", 10000), number(request, "send", 3000)
            head = ("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: {0}\r\n"
                    "Connection: close\r\n\r\n").format(announced)
            # The connection then ends as any answer's does: a FIN.
            self.send(head.encode("latin-1") + b"x" * sent)
        elif path == "/silent" or path.startswith("/silent/"):
            self.server.hold_silently(self.connection, path)
        elif path == "/__silent":
            held = request.query_value("path", None)
            self.send(response(200, str(self.server.silent_count(held)), "text/plain"))
        elif path == "/slow":
            ms = request.query_value("ms", "1000")
            time.sleep((int(ms) if ms.isdigit() else 1000) / 1000.0)
            self.send(response(200, b"slow", "text/plain"))
        elif path.startswith("/auth/"):
            if request.header("Authorization"):
                self.send(response(200, request.raw, "text/plain"))
            else:
                self.send(response(401, b"login first", "text/plain",
                                   extra=['WWW-Authenticate: Basic realm="qinghe"']))
        elif path == "/redirect":
            target = (request.query_values("to") or ["/"])[0]
            name = "location" if request.query_value("case") == "lower" else "Location"
            extra = [name + ": " + target]
            cookie = (request.query_values("cookie") or [""])[0]
            if cookie:
                extra.append("Set-Cookie: " + cookie + "; path=/")
            if any(c in "\r\n" for c in "".join(extra)):
                self.send(response(400, b"line break in a header", "text/plain"))
            else:
                self.send(response(302, b"moved", "text/plain", extra=extra))
        elif path == "/cookies":
            lines = request.query_values("set")
            if any(c in "\r\n" for c in "".join(lines)):
                self.send(response(400, b"line break in a header", "text/plain"))
            else:
                self.send(response(200, b"cookies", "text/plain", extra=lines))
        elif path == "/__requests":
            open_now, total, most = site_traffic.counts(request.query_value("fixture"))
            self.send(response(200, "{0} {1} {2}".format(open_now, total, most), "text/plain"))
        elif path == "/__last":
            target = site_traffic.last_target(request.query_value("fixture"))
            self.send(response(200, target.encode("latin-1"), "text/plain"))
        elif path == "/__delays":
            seed, max_ms = request.query_value("seed", "0"), request.query_value("max", "0")
            if not seed.isdigit() or not max_ms.isdigit():
                self.send(response(400, b"seed and max are numbers", "text/plain"))
            else:
                site_traffic.set_delays(request.query_value("fixture"), int(seed), int(max_ms))
                self.send(response(200, b"ok", "text/plain"))
        elif path == "/__release":
            site_gates.release(request.query_value("gate"))
            self.send(response(200, b"ok", "text/plain"))
        elif path == "/__held":
            self.send(response(200, str(site_gates.held(request.query_value("gate"))).encode(), "text/plain"))
        elif path.startswith("/fixture/"):
            # NAME~TAG is fixture NAME with its requests counted apart.
            counted, _, rest = path[len("/fixture/"):].partition("/")
            drawn = site_traffic.begin(counted, request.target)
            try:
                self.answer_fixture(request, counted, rest, drawn)
            finally:
                site_traffic.end(counted)
        else:
            super().answer(request)

    def answer_fixture(self, request, counted, rest, drawn_delay):
        # Any fixture page answers late when asked to (?delay=MS, ?gate=NAME),
        # or after the delay drawn for the fixture's requests.
        gate = request.query_value("gate")
        if gate:
            site_gates.wait(gate)
        delay = request.query_value("delay", "0")
        time.sleep((int(delay) / 1000.0 if delay.isdigit() else 0.0) + drawn_delay)
        page = fixtures.fixture_page(counted.partition("~")[0], rest, request.base() + "fixture/" + counted + "/",
                                     request.query)
        if page is None:
            self.send(not_found())
            return
        if isinstance(page, fixtures.Answer):
            self.send(response(page.status, page.body, extra=page.headers))
            return
        data = response(200, page)
        cut, drip = request.query_value("cut"), request.query_value("drip")
        if self.head_only:
            self.send(data)
        elif cut.isdigit():
            self.send_cut(data, int(cut))
        elif drip.isdigit():
            self.send_dripping(data, int(drip))
        else:
            self.send(data)

    def send_cut(self, data, body_bytes):
        """The head, which announces the whole body, and body_bytes of the
        body; then a reset once the client has taken them."""
        head, _, body = data.partition(b"\r\n\r\n")
        self.send(head + b"\r\n\r\n" + body[:body_bytes])
        # A reset may overtake what the client has not read yet (Wine then
        # loses the response, headers and all): wait until the bytes have
        # been acknowledged and, when the client runs on this machine, read,
        # so that the cut is exactly where they end.
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if unacknowledged_bytes(self.connection) == 0 and not unread_by_peer(self.connection):
                break
            time.sleep(0.005)
        # A zero linger time makes close() send a reset instead of a FIN.
        self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.connection.close()

    def send_dripping(self, data, total_ms):
        """The head at once, then the body in small pieces spread over about
        total_ms, one piece every DRIP_INTERVAL_MS."""
        head, _, body = data.partition(b"\r\n\r\n")
        self.send(head + b"\r\n\r\n")
        pieces = max(1, total_ms // DRIP_INTERVAL_MS)
        size = max(1, -(-len(body) // pieces))
        for start in range(0, len(body), size):
            time.sleep(DRIP_INTERVAL_MS / 1000.0)
            if not self.send(body[start:start + size]):
                return

    def send_stalled_head(self, every_ms, total_ms):
        """The status line, then header bytes one at a time, every_ms apart,
        for about total_ms: the head never ends while the client waits."""
        if not self.send(b"HTTP/1.1 200 OK\r\n"):
            return
        line = b"X-Stalled: " + b"s" * 1000
        deadline = time.monotonic() + total_ms / 1000.0
        at = 0
        while time.monotonic() < deadline:
            time.sleep(every_ms / 1000.0)
            if not self.send(line[at % len(line):at % len(line) + 1]):
                return
            at += 1

    def answer_as_proxy(self, request):
        if request.path.startswith("/proxy-auth/") and not request.header("Proxy-Authorization"):
            self.send(response(407, b"proxy login first", "text/plain",
                               extra=['Proxy-Authenticate: Basic realm="qinghe-proxy"']))
        else:
            self.send(response(200, request.raw, "text/plain"))


class TestServer(catalogue_site.Server):
    """Handler threads are daemons, except that the threads holding /silent
    connections are woken and joined when the server closes: they would
    otherwise wait for ever on a client that never leaves."""

    def __init__(self, *args, **kwargs):
        self._silent_lock = threading.Lock()
        self._silent = {}  # threads inside hold_silently: the path each holds
        self._closing = False
        self._stop_read, self._stop_write = os.pipe()
        super().__init__(*args, **kwargs)

    def hold_silently(self, connection, path):
        """Answers nothing; returns once the client has closed or reset the
        connection (what it still sends is read and dropped) or the server
        is closing."""
        with self._silent_lock:
            if self._closing:
                return
            self._silent[threading.current_thread()] = path
        try:
            while True:
                readable, _, _ = select.select([connection, self._stop_read], [], [])
                if self._stop_read in readable:
                    return
                try:
                    if not connection.recv(4096):
                        return
                except OSError:
                    return
        finally:
            with self._silent_lock:
                self._silent.pop(threading.current_thread(), None)

    def silent_count(self, path=None):
        """Connections held now; only those of path when one is named, so
        that tests running side by side count their own."""
        with self._silent_lock:
            return sum(1 for held in self._silent.values() if path is None or held == path)

    def server_close(self):
        super().server_close()
        with self._silent_lock:
            if self._closing:
                return
            self._closing = True
            holders = list(self._silent)
        os.write(self._stop_write, b"x")
        for thread in holders:
            thread.join()
        os.close(self._stop_read)
        os.close(self._stop_write)


if __name__ == "__main__":
    sys.exit(catalogue_site.main(TestHandler, TestServer, __file__, __doc__))
