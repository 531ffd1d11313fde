"""The local site itself: answers on bad input, and its background start."""

import os
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from catalogue_site import Handler, Server, answers  # noqa: E402

SITE = os.path.join(HERE, "catalogue_site.py")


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


class DaemonTest(unittest.TestCase):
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
        self.threads_before = threading.active_count()
        self.server = Server(("127.0.0.1", 0), Handler)
        self.port = self.server.server_address[1]
        self.serving = threading.Thread(target=self.server.serve_forever)
        self.serving.start()
        self.addCleanup(self.stop)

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
        wait_until(lambda: threading.active_count() == self.threads_before + 1, "back to one thread")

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
        wait_until(lambda: threading.active_count() == self.threads_before + 4, "down to the holders")
        self.stop()
        # Every hold has ended and closed its connection, the listener too.
        self.assertEqual(threading.active_count(), self.threads_before)
        for client in clients:
            self.assertEqual(client.recv(1), b"")
        with self.assertRaises(OSError):
            socket.create_connection(("127.0.0.1", self.port), timeout=5).close()


if __name__ == "__main__":
    unittest.main()
