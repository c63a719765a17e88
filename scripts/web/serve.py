"""Serves the web build on loopback with the headers a page with threads needs (cross-origin
isolation: SharedArrayBuffer is only given to such pages), compressed with gzip for a browser
that takes it, as a real web server would send it."""
import functools
import gzip
import http.server
import os
import sys
import threading

# What gains from compression; the pictures inside the data file are compressed already, the
# rest of it (levels, texts, fonts, sounds) is not.
COMPRESSED = {".html", ".js", ".wasm", ".data", ".json", ".css", ".svg"}


class IsolatedHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream"}
    # Each file is compressed once per version of it (its size and time stamp).
    _gzipped = {}
    _lock = threading.Lock()

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def _gzipped_body(self, path):
        stat = os.stat(path)
        key = (path, stat.st_size, stat.st_mtime_ns)
        with self._lock:
            body = self._gzipped.get(key)
            if body is None:
                with open(path, "rb") as f:
                    body = gzip.compress(f.read(), compresslevel=9, mtime=0)
                self._gzipped = {k: v for k, v in self._gzipped.items() if k[0] != path}
                self._gzipped[key] = body
        return body

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?")[0].endswith("/"):
            path = os.path.join(path, "index.html")
        accepted = self.headers.get("Accept-Encoding", "")
        wants_gzip = any(part.split(";")[0].strip() == "gzip" for part in accepted.split(","))
        if (not wants_gzip or not os.path.isfile(path)
                or os.path.splitext(path)[1] not in COMPRESSED):
            return super().send_head()
        try:
            body = self._gzipped_body(path)
        except OSError:
            self.send_error(404, "File not found")
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return _Body(body)


class _Body:
    """The compressed bytes as the file object send_head's caller copies from."""

    def __init__(self, data):
        self._data = memoryview(data)
        self._at = 0

    def read(self, size=-1):
        end = len(self._data) if size is None or size < 0 else self._at + size
        chunk = self._data[self._at:end]
        self._at += len(chunk)
        return bytes(chunk)

    def close(self):
        pass


def main():
    folder, port = sys.argv[1], int(sys.argv[2])
    handler = functools.partial(IsolatedHandler, directory=folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        # Port 0 takes a free one; the line names it (the browser test reads it).
        print(f"Roost is served at http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops)",
              flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
