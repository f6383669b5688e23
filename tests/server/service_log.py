#!/usr/bin/python3
"""kiosk-server as a service sees it: it tells systemd when it is ready and when it stops
(sd_notify on $NOTIFY_SOCKET); with its standard error on the journal ($JOURNAL_STREAM names
it) every line carries its level as the journal's prefix and no time of its own; --log-file
appends, and after logrotate moves the file SIGHUP opens a new one under the same name.

Usage: service_log.py KIOSK_SERVER
"""
import json
import os
import re
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

SERVER = sys.argv[1]


def wait_for(predicate, what, seconds=60):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    sys.exit("timed out waiting for " + what)


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def post(port, body):
    req = urllib.request.Request("http://127.0.0.1:%d/quintorapi.php" % port, data=body,
                                 method="POST", headers={"Content-Type": "application/json"})
    try:
        with urllib.request.urlopen(req, timeout=30) as answer:
            return answer.status
    except urllib.error.HTTPError as e:
        return e.code


def port_of(text):
    m = re.search(r"listening on http://127\.0\.0\.1:(\d+)/", text)
    return int(m.group(1)) if m else None


def main():
    with tempfile.TemporaryDirectory() as tmp:
        data = os.path.join(tmp, "datos")

        # The journal: standard error is the stream JOURNAL_STREAM names; systemd's notify socket.
        notify_path = os.path.join(tmp, "notify")
        notify = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        notify.bind(notify_path)
        notify.settimeout(60)
        journal = os.path.join(tmp, "journal")
        with open(journal, "a") as err:  # appended to by two servers below
            st = os.fstat(err.fileno())
            env = dict(os.environ, JOURNAL_STREAM="%d:%d" % (st.st_dev, st.st_ino),
                       NOTIFY_SOCKET=notify_path)
            proc = subprocess.Popen([SERVER, "--port", "0", "--data", data], stderr=err, env=env)
        try:
            ready = notify.recv(4096).decode()
            assert "READY=1" in ready.split("\n"), ready
            # Ready is said once the server listens: a kiosk gets its answer at once.
            port = port_of(read(journal))
            assert port, read(journal)
            assert post(port, b'{"db_host":"X","action":"consulta_picores"}') == 200
            assert post(port, b'{"action": 7}') == 400  # refused: a warning
            # SIGHUP (logrotate's, systemctl reload) does not end a server without a log file.
            proc.send_signal(signal.SIGHUP)
            wait_for(lambda: "SIGHUP received" in read(journal), "SIGHUP's line")
            assert proc.poll() is None and post(port, b'{"db_host":"X","action":""}') == 200
            # A second server on the same folder cannot start: an error, to the journal too.
            with open(journal, "a") as err:
                second = subprocess.run([SERVER, "--port", "0", "--data", data], env=env,
                                        stderr=err, timeout=60)
            assert second.returncode == 2, second
            # Another stream than the journal's: plain lines with their time.
            other = subprocess.run([SERVER, "--port", "0", "--data", data], env=env,
                                   stderr=subprocess.PIPE, text=True, timeout=60)
            assert re.match(r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d error: another kiosk-server",
                            other.stderr), other.stderr
            proc.send_signal(signal.SIGTERM)
            assert "STOPPING=1" in notify.recv(4096).decode().split("\n")
            assert proc.wait(60) == 0
        finally:
            if proc.poll() is None:
                proc.kill()
            notify.close()
        lines = read(journal).splitlines()
        assert lines, "nothing logged"
        for line in lines:
            assert re.match(r"<[2-7]>\S", line), "a line without its level: %r" % line
            assert not re.match(r"<\d>\d{4}-\d\d-\d\d ", line), "the journal stamps lines: %r" % line
        levels = {line[:3] for line in lines}
        assert {"<6>", "<4>"} <= levels, levels
        assert any(l.startswith("<4>") and "request refused" in l for l in lines), lines
        assert any(l.startswith("<3>another kiosk-server") for l in lines), lines

        # A log file: appended, reopened on SIGHUP after it was moved.
        log = os.path.join(tmp, "kiosk-server.log")
        with open(log, "w") as f:
            f.write("kept from before\n")
        proc = subprocess.Popen([SERVER, "--port", "0", "--data", data, "--log-file", log],
                                stderr=subprocess.PIPE)
        try:
            port = wait_for(lambda: port_of(read(log)), "the server to listen")
            os.rename(log, log + ".1")
            proc.send_signal(signal.SIGHUP)
            wait_for(lambda: os.path.exists(log), "a new log file after SIGHUP")
            assert post(port, b'{"db_host":"X","action":"consulta_salsas"}') == 200
            wait_for(lambda: "consulta_salsas" in read(log), "the request's line in the new file")
            proc.send_signal(signal.SIGTERM)
            assert proc.wait(60) == 0
        finally:
            if proc.poll() is None:
                proc.kill()
        old, new = read(log + ".1"), read(log)
        assert old.startswith("kept from before\n") and "listening on" in old, old
        assert "consulta_salsas" not in old and "SIGHUP received" in new, (old, new)
        assert "stopped" in new.splitlines()[-1], new
        for line in new.splitlines():
            assert re.match(r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d ", line), line
        assert proc.stderr.read() == b"", "the log went to standard error as well"
        print("service notifications, journal levels and the log file: ok")


main()
