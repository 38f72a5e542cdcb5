#!/usr/bin/env python3
"""HTTP server for the getter's tests, on 127.0.0.1 only.

Usage: http_server.py <port file> [lifetime seconds]
Listens on a free port, writes that port number to the port file once it accepts connections, and
stops by itself after the lifetime (default 60 s) or after a request for /quit.
"""
import http.server
import os
import sys
import threading
import time

# Answers of the daily-quote tests: /quotes/<fixture>/<service path>?<query> answers with the file
# <fixture> of this folder; /quotes-cut/<fixture>/... answers with it less its last 20 bytes,
# without a length, and drops the connection (an answer whose end was lost); /quotes-log lists the
# quote requests received so far, one a line.
QUOTES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "bars", "quotes")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):  # quiet: the test's output stays readable
        pass

    def answer(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def raw(self, data):
        """Writes bytes as they are (no status line of ours) and ends the connection."""
        self.wfile.write(data)
        self.wfile.flush()
        self.close_connection = True
        self.connection.shutdown(2)

    def base(self):
        return "http://127.0.0.1:%d" % self.server.server_address[1]

    def do_GET(self):
        path = self.path
        if path == "/ok":
            self.answer(200, b"Date,Close\r\n20240102,101.5\r\n")
        elif path == "/big":
            self.answer(200, bytes((i * 7) % 251 for i in range(50000)))
        elif path == "/html":
            self.answer(200, b"<html><body>price <b>101</b> up</body></html>")
        elif path == "/headers":
            text = "UA=%s\nACCEPT=%s\n" % (self.headers.get("User-Agent"), self.headers.get("Accept"))
            self.answer(200, text.encode())
        elif path == "/redirect":
            self.answer(302, b"moved", [("Location", self.base() + "/ok")])
        elif path == "/redirect-twice":
            self.answer(302, b"moved", [("Location", self.base() + "/redirect")])
        elif path == "/redirect-none":
            self.answer(302, b"moved somewhere")
        elif path == "/redirect-https":
            self.answer(302, b"moved", [("Location", "https://127.0.0.1/ok")])
        elif path == "/redirect-missing":
            self.answer(302, b"moved", [("Location", self.base() + "/missing")])
        elif path == "/missing":
            self.answer(404, b"no such page")
        elif path == "/error":
            self.answer(500, b"<html>server error page</html>")
        elif path == "/forbidden":
            self.answer(403, b"forbidden page")
        elif path == "/auth":
            if self.headers.get("Authorization"):
                self.answer(200, b"secret data")
            else:
                self.answer(401, b"who are you", [("WWW-Authenticate", 'Basic realm="test"')])
        elif path.startswith("/slow"):
            time.sleep(float(path[6:] or "2"))
            self.answer(200, b"slow body")
        elif path == "/short":
            # Announces more than it sends, then drops the connection.
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"only part of it")
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(2)
        elif path == "/quotes-log":
            self.answer(200, "".join(p + "\n" for p in self.server.quote_requests).encode())
        elif path.startswith("/quotes-cut/"):
            self.server.quote_requests.append(path)
            with open(os.path.join(QUOTES, os.path.basename(path.split("/")[2])), "rb") as f:
                body = f.read()
            self.raw(b"HTTP/1.1 200 OK\r\nContent-Type: text/csv\r\nConnection: close\r\n\r\n" + body[:-20])
        elif path.startswith("/quotes/"):
            self.server.quote_requests.append(path)
            try:
                with open(os.path.join(QUOTES, os.path.basename(path.split("/")[2])), "rb") as f:
                    self.answer(200, f.read())
            except OSError:
                self.answer(404, b"no such fixture")
        elif path == "/no-content":
            self.answer(204)
        elif path == "/partial":
            self.answer(206, b"Date,Close\r\n2024", [("Content-Range", "bytes 0-15/40")])
        elif path == "/not-modified":
            self.send_response(304)
            self.end_headers()
        elif path == "/temporary":
            self.answer(307, b"moved", [("Location", self.base() + "/ok")])
        elif path == "/permanent":
            self.answer(308, b"moved", [("Location", self.base() + "/ok")])
        elif path == "/redirect-no-content":
            self.answer(302, b"moved", [("Location", self.base() + "/no-content")])
        elif path == "/closed":
            self.raw(b"")  # the connection ends before any answer
        elif path == "/not-http":
            self.raw(b"SSH-2.0-OpenSSH_9.2\r\nno web server here\r\n")
        elif path == "/chunked":
            self.raw(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                     b"C\r\nDate,Close\r\n\r\n10\r\n20240102,101.5\r\n\r\n0\r\n\r\n")
        elif path == "/bad-chunk":
            # A chunk size that is no number, after the first chunk.
            self.raw(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                     b"C\r\nDate,Close\r\n\r\nzz\r\n20240102,101.5\r\n0\r\n\r\n")
        elif path == "/cut-chunks":
            # The connection ends after the first chunk, without the closing empty chunk.
            self.raw(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                     b"C\r\nDate,Close\r\n\r\n")
        elif path == "/until-close":
            # An HTTP/1.0 answer without a length: the body ends with the connection.
            self.raw(b"HTTP/1.0 200 OK\r\nContent-Type: text/csv\r\n\r\nDate,Close\r\n20240102,101.5\r\n")
        elif path == "/ping":
            self.answer(200, b"pong")
        elif path == "/quit":
            self.answer(200, b"bye")
            threading.Thread(target=self.server.shutdown, daemon=True).start()
        else:
            self.answer(404, b"unknown")


def main():
    port_file = sys.argv[1]
    lifetime = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.quote_requests = []
    timer = threading.Timer(lifetime, server.shutdown)
    timer.daemon = True
    timer.start()
    temporary = port_file + ".tmp"
    with open(temporary, "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(temporary, port_file)
    try:
        server.serve_forever(poll_interval=0.2)
    finally:
        server.server_close()
        try:
            os.remove(port_file)
        except OSError:
            pass


if __name__ == "__main__":
    main()
