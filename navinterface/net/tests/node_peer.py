#!/usr/bin/env python3
"""A peer of the TCP node protocol, written from the wire layout alone.

Packets: b'@' (node message) or b'#' (control record), the record length L
as four upper-case hexadecimal digits, then the L-byte record whose first
two bytes repeat L (little-endian). Node messages carry a 15-byte header
(length, a double time stamp, sender, receiver, type, sequence, origin).
Fixed control records are 23 bytes: length, node id, type, value,
application class, connect type, a 16-byte identity.

Commands arrive one a line on standard input; every event is one line on
standard output:
  connect PORT | listen PORT | drop | quit
  raw HEX                       the bytes as they are
  node SENDER RECEIVER TYPE SEQ ORIGIN PAYLOADHEX
  fixed TYPE NODE VALUE APPCLASS CONNTYPE
  text TYPE NODE TEXT
  short TYPE NODE LENGTH        a control record of only LENGTH bytes
  nodes COUNT SIZE              COUNT node messages of SIZE bytes in one send
Received packets print as "node HEX" / "control HEX" (the whole record),
control records also as "ctl TYPE NODE VALUE" or "ctltext TYPE NODE TEXT".
"""
import socket
import struct
import sys
import threading

lock = threading.Lock()
current = None
accepted = 0


def say(line):
    with lock:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


def frame(start, record):
    assert struct.unpack_from("<H", record)[0] == len(record)
    return start + ("%04X" % len(record)).encode() + record


def node_record(sender, receiver, mtype, seq, origin, payload):
    body = struct.pack("<d", 0.0) + bytes([sender, receiver, mtype, seq, origin]) + payload
    return struct.pack("<H", len(body) + 2) + body


def fixed_record(ctype, node, value, appclass, conntype, identity=bytes(16)):
    return struct.pack("<HBBBBB", 23, node, ctype, value, appclass, conntype) + identity


def text_record(ctype, node, text):
    data = text.encode()
    return struct.pack("<HBB", 4 + len(data), node, ctype) + data


def reader_loop(conn):
    buf = b""
    while True:
        try:
            data = conn.recv(65536)
        except OSError:
            data = b""
        if not data:
            say("closed")
            return
        buf += data
        while len(buf) >= 5:
            start = buf[0:1]
            if start not in (b"@", b"#"):
                say("bad start %02x" % buf[0])
                buf = buf[1:]
                continue
            digits = buf[1:5].decode("latin-1")
            if any(c not in "0123456789ABCDEF" for c in digits):
                say("bad digits " + digits)
                buf = buf[1:]
                continue
            length = int(digits, 16)
            if len(buf) < 5 + length:
                break
            record = buf[5:5 + length]
            buf = buf[5 + length:]
            if length < 2 or struct.unpack_from("<H", record)[0] != length:
                say("bad length %d" % length)
                continue
            if start == b"@":
                say("node " + record.hex())
            else:
                say("control " + record.hex())
                if length >= 23 and record[3] in (1, 2, 3, 4, 5, 7, 8):
                    say("ctl %d %d %d" % (record[3], record[2], record[4]))
                elif length > 4:
                    say("ctltext %d %d %s" % (record[3], record[2], record[4:].decode("latin-1")))


def serve(port):
    global current, accepted
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(4)
    say("listening")
    while True:
        conn, _ = listener.accept()
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        accepted += 1
        current = conn
        say("accepted %d" % accepted)
        threading.Thread(target=reader_loop, args=(conn,), daemon=True).start()


def send(data):
    current.sendall(data)
    say("sent %d" % len(data))


def main():
    global current
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        cmd = words[0]
        if cmd == "connect":
            conn = socket.create_connection(("127.0.0.1", int(words[1])))
            conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            current = conn
            threading.Thread(target=reader_loop, args=(conn,), daemon=True).start()
            say("connected")
        elif cmd == "listen":
            threading.Thread(target=serve, args=(int(words[1]),), daemon=True).start()
        elif cmd == "drop":
            current.shutdown(socket.SHUT_RDWR)
            current.close()
            say("dropped")
        elif cmd == "raw":
            send(bytes.fromhex(words[1]))
        elif cmd == "node":
            sender, receiver, mtype, seq, origin = (int(w) for w in words[1:6])
            payload = bytes.fromhex(words[6]) if len(words) > 6 else b""
            send(frame(b"@", node_record(sender, receiver, mtype, seq, origin, payload)))
        elif cmd == "fixed":
            send(frame(b"#", fixed_record(*(int(w) for w in words[1:6]))))
        elif cmd == "text":
            send(frame(b"#", text_record(int(words[1]), int(words[2]), line.split(None, 3)[3].rstrip("\n"))))
        elif cmd == "short":
            ctype, node, length = (int(w) for w in words[1:4])
            record = struct.pack("<HBB", length, node, ctype)[:length] + bytes(max(0, length - 4))
            send(frame(b"#", record))
        elif cmd == "nodes":
            count, size = int(words[1]), int(words[2])
            packet = frame(b"@", node_record(1, 2, 2, 128, 1, bytes(size - 15)))
            send(packet * count)
        elif cmd == "quit":
            break
        else:
            say("unknown " + cmd)


if __name__ == "__main__":
    main()
