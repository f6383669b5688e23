#!/usr/bin/python3
"""kiosk-server backup and restore, run as a technician runs them: a backup of a server that is
storing orders from a kiosk at that moment, restored into a new folder, holds every order the
server had answered before the backup began, each as it was stored, and nothing the server never
stored; the restored folder serves the kiosks. A restore into a folder whose server runs, and a
damaged archive, are refused and change nothing.

Usage: backup_restore.py KIOSK_SERVER
"""
import json
import os
import re
import signal
import sqlite3
import subprocess
import sys
import tarfile
import tempfile
import threading
import time
import urllib.request

SERVER = sys.argv[1]


def start(data):
    log = open(os.path.join(data + ".log"), "w+")
    proc = subprocess.Popen([SERVER, "--port", "0", "--data", data], stderr=log,
                            stdout=subprocess.DEVNULL)
    for _ in range(600):
        log.seek(0)
        m = re.search(r"listening on http://127\.0\.0\.1:(\d+)/", log.read())
        if m:
            return proc, int(m.group(1))
        if proc.poll() is not None:
            break
        time.sleep(0.1)
    proc.kill()
    log.seek(0)
    sys.exit("kiosk-server did not start:\n" + log.read())


def stop(proc):
    proc.send_signal(signal.SIGTERM)
    if proc.wait(60) != 0:
        sys.exit("kiosk-server ended with status %d" % proc.returncode)


def post(port, body):
    req = urllib.request.Request("http://127.0.0.1:%d/quintorapi.php" % port,
                                 data=json.dumps(body).encode(), method="POST",
                                 headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(req, timeout=30) as answer:
        return json.loads(answer.read())


def stored(data):
    db = sqlite3.connect("file:%s?mode=ro" % os.path.join(data, "kiosk-server.sqlite"), uri=True)
    try:
        return dict(db.execute("SELECT pedido, detalles FROM pedidos"))
    finally:
        db.close()


def run(*args):
    return subprocess.run([SERVER, *args], capture_output=True, text=True, timeout=120)


def main():
    with tempfile.TemporaryDirectory() as tmp:
        data = os.path.join(tmp, "datos")
        proc, port = start(data)
        answered = {}  # order number -> (detail text, answered at)
        done = threading.Event()
        failures = []

        def kiosk():
            # Consecutive orders differ, so none is taken for the kiosk's retry of the one before.
            n = 0
            while not done.is_set():
                n += 1
                detalles = "LIMONADA|%d|%.1f||\u00c7" % (n % 9 + 1, 32.0 * (n % 9 + 1))
                try:
                    answer = post(port, {"db_host": "X", "action": "guarda_comanda",
                                         "detalles": detalles})
                    answered[int(answer["pedido"])] = (detalles, time.monotonic())
                except Exception as e:  # noqa: BLE001 - reported below
                    failures.append(repr(e))
                    return

        try:
            writer = threading.Thread(target=kiosk)
            writer.start()
            while len(answered) < 40 and writer.is_alive():
                time.sleep(0.05)
            archive = os.path.join(tmp, "copia.tar")
            began = time.monotonic()
            result = run("backup", "--data", data, archive)
            time.sleep(0.3)  # orders keep coming after the copy, too
            done.set()
            writer.join()
            if failures:
                sys.exit("a kiosk order failed: " + failures[0])
            if result.returncode != 0:
                sys.exit("backup failed: " + result.stderr)
            before = {k: v[0] for k, v in answered.items() if v[1] < began}
            assert len(before) >= 40, before

            # The running server's folder is not restored into.
            refused = run("restore", "--data", data, archive)
            assert refused.returncode == 1 and "stop it first" in refused.stderr, refused
            live = stored(data)
        finally:
            done.set()
            stop(proc)

        names = tarfile.open(archive).getnames()
        assert "kiosk-server.sqlite" in names, names
        assert any(n.startswith("fotos/platillos/") and n.endswith(".png") for n in names), names

        fresh = os.path.join(tmp, "nuevo")
        result = run("restore", "--data", fresh, archive)
        if result.returncode != 0:
            sys.exit("restore failed: " + result.stderr)
        restored = stored(fresh)
        missing = [k for k in before if restored.get(k) != before[k]]
        assert not missing, "orders answered before the backup and not restored: %s" % missing
        phantom = [k for k in restored if live.get(k) != restored[k]]
        assert not phantom, "restored orders the server never stored: %s" % phantom
        assert sorted(os.listdir(os.path.join(fresh, "fotos", "platillos"))) == \
            sorted(os.listdir(os.path.join(data, "fotos", "platillos")))
        print("%d orders answered, %d before the backup, %d in it"
              % (len(answered), len(before), len(restored)))

        # The restored folder serves the kiosks, and numbers go on after the restored ones.
        proc, port = start(fresh)
        try:
            menu = post(port, {"db_host": "X", "action": "consulta_articulos"})
            assert menu.get("articulos"), menu
            # (An order unlike any before: the same as the last one would be a retry.)
            number = post(port, {"db_host": "X", "action": "guarda_comanda",
                                 "detalles": "LIMONADA|10|320.0||\u00c7"})["pedido"]
            assert int(number) > max(restored), (number, max(restored))
        finally:
            stop(proc)

        # A damaged archive is refused whole: the folder keeps its data.
        damaged = os.path.join(tmp, "danada.tar")
        with open(archive, "rb") as f:
            raw = bytearray(f.read())
        with tarfile.open(archive) as t:
            offset = t.getmember("kiosk-server.sqlite").offset_data
        raw[offset + 4096:offset + 8192] = b"\xa5" * 4096
        with open(damaged, "wb") as f:
            f.write(raw)
        kept = stored(fresh)
        result = run("restore", "--data", fresh, damaged)
        assert result.returncode == 2, result
        assert stored(fresh) == kept
        print("backup and restore: ok")


main()
