#!/usr/bin/env python3
"""A stand-in for the web-map service on 127.0.0.1: the static-map path
answers the key "good" with the picture file given, any other key with 403.
Prints the port it listens on, then serves until killed."""
import http.server
import sys
import urllib.parse

PICTURE = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        url = urllib.parse.urlparse(self.path)
        key = urllib.parse.parse_qs(url.query).get("key", [""])[0]
        if url.path == "/maps/api/staticmap" and key == "good":
            with open(PICTURE, "rb") as f:
                body = f.read()
            self.send_response(200)
            self.send_header("Content-Type", "image/png")
        else:
            body = b"denied"
            self.send_response(403)
            self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


# Threaded: the chart's own map layer asks for tiles beside the panel's test.
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
