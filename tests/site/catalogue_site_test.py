"""The local site and the test site on top of it: answers on bad input,
their background start, and the test site's scripted answers."""

import os
import random
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "catalogue_site"))

import site_traffic  # noqa: E402
from catalogue_site import answers  # noqa: E402
from test_site import TestHandler, TestServer  # noqa: E402

SITE = os.path.join(HERE, "test_site.py")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def exchange(port, raw):
    with socket.create_connection(("127.0.0.1", port), timeout=5) as s:
        s.sendall(raw)
        data = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                return data
            data += chunk


class SiteTestCase(unittest.TestCase):
    """A site of its own on a free port."""

    def setUp(self):
        self.port = free_port()
        self.folder = tempfile.mkdtemp(prefix="qh-site-test-")
        self.pidfile = os.path.join(self.folder, "site.pid")

    def tearDown(self):
        subprocess.run([sys.executable, SITE, "--stop", self.pidfile], check=False)

    def start(self):
        subprocess.run([sys.executable, SITE, "--port", str(self.port), "--daemon", self.pidfile],
                       check=True, stdout=subprocess.DEVNULL)
        with open(self.pidfile) as f:
            return int(f.read())


class DaemonTest(SiteTestCase):
    def test_a_second_start_replaces_the_running_site(self):
        # A site left on the port may serve another library than asked for.
        first = self.start()
        second = self.start()
        self.assertNotEqual(first, second)
        self.assertEqual(answers(self.port), second)

    def test_search_keys_that_are_no_gbk_still_get_a_page(self):
        self.start()
        for key in (b"%ZZ%FF", b"%FF", b"%81"):
            with self.subTest(key):
                answer = exchange(self.port, b"GET /modules/article/search.php?searchkey=" + key +
                                  b" HTTP/1.1\r\nHost: h\r\n\r\n")
                self.assertTrue(answer.startswith(b"HTTP/1.1 200 "), answer[:60])
                self.assertNotIn(b"Traceback", answer)


def wait_until(condition, what, seconds=10):
    """Polls condition until it holds; fails the calling test after seconds."""
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("still not " + what)
        time.sleep(0.01)


class SilentPathTest(unittest.TestCase):
    """/silent holds a connection without a byte of answer until the client
    leaves, and the server's close ends every such hold."""

    def setUp(self):
        self.threads_before = set(threading.enumerate())
        self.server = TestServer(("127.0.0.1", 0), TestHandler)
        self.port = self.server.server_address[1]
        self.serving = threading.Thread(target=self.server.serve_forever)
        self.serving.start()
        self.addCleanup(self.stop)

    def new_threads(self):
        """Threads alive now that were not when the test began: a thread of
        an earlier test may end meanwhile, so threads are told apart, not
        counted."""
        return set(threading.enumerate()) - self.threads_before

    def stop(self):
        if self.serving.is_alive():
            self.server.shutdown()
            self.server.server_close()
            self.serving.join()

    def held(self, path=b""):
        query = b"?path=" + path if path else b""
        answer = exchange(self.port, b"GET /__silent" + query + b" HTTP/1.1\r\nHost: h\r\n\r\n")
        return int(answer.partition(b"\r\n\r\n")[2])

    def open_silent(self, path=b"/silent"):
        client = socket.create_connection(("127.0.0.1", self.port), timeout=5)
        self.addCleanup(client.close)
        client.sendall(b"GET " + path + b" HTTP/1.1\r\nHost: h\r\n\r\n")
        return client

    def assert_nothing_to_read(self, client):
        client.setblocking(False)
        with self.assertRaises(BlockingIOError):
            client.recv(1)
        client.settimeout(5)

    def test_holds_without_answering_until_the_client_leaves(self):
        for path in (b"/silent", b"/silent/sort/1.html"):
            with self.subTest(path):
                client = self.open_silent(path)
                wait_until(lambda: self.held() == 1, "held")
                # More from the client is read and dropped, and still no answer.
                client.sendall(b"more")
                self.assert_nothing_to_read(client)
                self.assertEqual(self.held(), 1)
                client.close()
                wait_until(lambda: self.held() == 0, "released")
        # The handler threads are gone, only the serving thread is left.
        wait_until(lambda: self.new_threads() <= {self.serving}, "back to one thread")

    def test_holds_are_counted_per_path_when_one_is_named(self):
        self.open_silent(b"/silent/a")
        self.open_silent(b"/silent/a")
        self.open_silent(b"/silent/b")
        wait_until(lambda: self.held() == 3, "held")
        self.assertEqual(self.held(b"/silent/a"), 2)
        self.assertEqual(self.held(b"/silent/b"), 1)
        self.assertEqual(self.held(b"/silent/c"), 0)

    def test_a_reset_releases_the_hold(self):
        client = self.open_silent()
        wait_until(lambda: self.held() == 1, "held")
        client.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\1\0\0\0\0\0\0\0")
        client.close()
        wait_until(lambda: self.held() == 0, "released")

    def test_closing_the_server_ends_every_hold(self):
        clients = [self.open_silent() for _ in range(3)]
        wait_until(lambda: self.held() == 3, "held")
        # The serving thread and the three holders (the queries have ended).
        wait_until(lambda: len(self.new_threads()) == 4, "down to the holders")
        self.stop()
        # Every hold has ended and closed its connection, the listener too.
        self.assertEqual(self.new_threads(), set())
        for client in clients:
            self.assertEqual(client.recv(1), b"")
        with self.assertRaises(OSError):
            socket.create_connection(("127.0.0.1", self.port), timeout=5).close()


def get(port, path):
    return exchange(port, b"GET " + path.encode("latin-1") + b" HTTP/1.1\r\nHost: h\r\n\r\n")


class FixtureAnswerTest(SiteTestCase):
    """How a fixture page can be answered: cut off, dripping, redirected, counted."""

    def setUp(self):
        super().setUp()
        self.start()

    def test_a_cut_page_announces_its_whole_body_sends_n_bytes_then_resets(self):
        whole = get(self.port, "/fixture/stress/sort/1.html")
        body = whole.partition(b"\r\n\r\n")[2]
        with socket.create_connection(("127.0.0.1", self.port), timeout=5) as s:
            s.sendall(b"GET /fixture/stress/sort/1.html?cut=700 HTTP/1.1\r\nHost: h\r\n\r\n")
            data = b""
            with self.assertRaises(ConnectionResetError):
                while True:
                    chunk = s.recv(65536)
                    if not chunk:
                        break
                    data += chunk
        head, _, received = data.partition(b"\r\n\r\n")
        self.assertIn("Content-Length: {0}".format(len(body)).encode(), head)
        self.assertEqual(received, body[:700])

    def test_a_dripping_page_comes_whole_in_pieces_over_the_time_asked(self):
        start = time.monotonic()
        with socket.create_connection(("127.0.0.1", self.port), timeout=5) as s:
            s.sendall(b"GET /fixture/stress/toc/1.html?drip=600 HTTP/1.1\r\nHost: h\r\n\r\n")
            pieces = []
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                pieces.append(chunk)
        self.assertGreaterEqual(time.monotonic() - start, 0.5)
        self.assertGreater(len(pieces), 3)
        self.assertEqual(b"".join(pieces).partition(b"\r\n\r\n")[2],
                         get(self.port, "/fixture/stress/toc/1.html").partition(b"\r\n\r\n")[2])

    def test_a_fixture_answer_can_redirect(self):
        answer = get(self.port, "/fixture/hostile/novel/loop.html")
        self.assertTrue(answer.startswith(b"HTTP/1.1 302 Found\r\n"), answer[:40])
        self.assertIn(b"\r\nLocation: http://h/fixture/hostile/novel/loop.html\r\n", answer)

    def test_requests_of_a_fixture_are_counted_while_open_and_in_all(self):
        def counts():
            return [int(n) for n in get(self.port, "/__requests?fixture=stress").partition(b"\r\n\r\n")[2].split()]

        self.assertEqual(counts(), [0, 0, 0])
        slow = threading.Thread(target=get, args=(self.port, "/fixture/stress/?delay=400"))
        slow.start()
        deadline = time.monotonic() + 5
        while counts()[0] == 0 and time.monotonic() < deadline:
            time.sleep(0.01)
        self.assertEqual(counts(), [1, 1, 1])
        slow.join()
        get(self.port, "/fixture/books/")  # another fixture's requests are its own
        self.assertEqual(counts(), [0, 1, 1])

    def test_a_held_page_is_answered_once_its_gate_opens(self):
        def held(name):
            return get(self.port, "/__held?gate=" + name).partition(b"\r\n\r\n")[2]

        answers = []
        waiting = [threading.Thread(target=lambda: answers.append(get(self.port, "/fixture/stress/toc/1.html?gate=g1")))
                   for _ in range(2)]
        for thread in waiting:
            thread.start()
        deadline = time.monotonic() + 5
        while held("g1") != b"2" and time.monotonic() < deadline:
            time.sleep(0.01)
        self.assertEqual(held("g1"), b"2")
        self.assertEqual(held("g2"), b"0")
        self.assertEqual(answers, [])
        # Another gate's release lets its own pages through, nothing else.
        self.assertEqual(get(self.port, "/__release?gate=g2").partition(b"\r\n\r\n")[2], b"ok")
        self.assertIn(b"200 OK", get(self.port, "/fixture/stress/toc/2.html?gate=g2"))
        self.assertEqual((held("g1"), answers), (b"2", []))
        get(self.port, "/__release?gate=g1")
        for thread in waiting:
            thread.join(5)
        whole = get(self.port, "/fixture/stress/toc/1.html").partition(b"\r\n\r\n")[2]
        self.assertEqual([a.partition(b"\r\n\r\n")[2] for a in answers], [whole, whole])
        self.assertEqual(held("g1"), b"0")
        # An open gate stays open.
        self.assertEqual(get(self.port, "/fixture/stress/toc/1.html?gate=g1").partition(b"\r\n\r\n")[2], whole)
        # ?hold=MS of the exit fixture is its own timed hold, no gate.
        started = time.monotonic()
        self.assertIn(b"200 OK", get(self.port, "/fixture/exit/toc/short?hold=300"))
        self.assertLess(time.monotonic() - started, 5)

    def test_a_tagged_fixture_is_the_same_site_counted_apart(self):
        tagged = get(self.port, "/fixture/stress~mine/sort/2.html").partition(b"\r\n\r\n")[2]
        self.assertIn(b"http://h/fixture/stress~mine/novel/6.html", tagged)
        self.assertEqual(tagged.replace(b"stress~mine", b"stress"),
                         get(self.port, "/fixture/stress/sort/2.html").partition(b"\r\n\r\n")[2])
        answer = get(self.port, "/__requests?fixture=stress~mine")
        self.assertEqual(answer.partition(b"\r\n\r\n")[2], b"0 1 1")

    def test_the_last_request_target_of_a_fixture_comes_back_byte_for_byte(self):
        def last(name):
            return get(self.port, "/__last?fixture=" + name).partition(b"\r\n\r\n")[2]

        self.assertEqual(last("novels~wire"), b"")
        cases = [
            "/fixture/novels~wire/modules/article/search.php?searchkey=%C9%BD%BA%A3",
            "/fixture/novels~wire/modules/article/search.php?searchkey=%3F%3F",
            "/fixture/novels~wire/sort/1.html",
        ]
        for target in cases:
            get(self.port, target)
            self.assertEqual(last("novels~wire"), target.encode("latin-1"))
        get(self.port, "/fixture/novels/sort/2.html")  # another fixture's own
        self.assertEqual(last("novels~wire"), cases[-1].encode("latin-1"))


class SiteTrafficTest(unittest.TestCase):
    def test_delays_are_drawn_in_order_from_the_seed_and_can_be_switched_off(self):
        site_traffic.set_delays("seeded", 7, 300)
        drawn = [site_traffic.begin("seeded") for _ in range(5)]
        expected = random.Random(7)
        self.assertEqual(drawn, [expected.randint(0, 300) / 1000.0 for _ in range(5)])
        site_traffic.set_delays("seeded", 7, 0)
        self.assertEqual(site_traffic.begin("seeded"), 0.0)
        self.assertEqual(site_traffic.counts("seeded"), (6, 6, 6))


if __name__ == "__main__":
    unittest.main()
