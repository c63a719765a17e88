"""Serves the web build on loopback with the headers a page with threads needs (cross-origin
isolation: SharedArrayBuffer is only given to such pages)."""
import functools
import http.server
import sys


class IsolatedHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream"}

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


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
