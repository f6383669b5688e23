#!/usr/bin/python3
"""The pickup board (/tablero) and the kitchen display (/) through a rush, in headless Chromium
against the real kiosk-server, checked by the boxes the browser drew: every ready number on the
board is on screen and unclipped at 1280x720, 1920x1080 and 3840x2160, a page at a time when they
do not fit; the display has two ticket columns on a 1280x800 tablet and four at 1080p, nothing
wider than a phone; a new ticket flashes and one out of view raises a badge; the chime sounds
only once armed; the all-day counts add up; recall puts an order back and the board follows; a
dish is marked sold out from the display only with a session.

The rush is written into the server's database beside it (as many kiosks would have left it),
so that 60 ready numbers of six digits take no time to set up.

Usage: screens_layout.py KIOSK_SERVER [SCREENSHOT_DIR]
"""
import datetime
import json
import os
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.request

from selenium.webdriver.common.by import By

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_journey as bj  # noqa: E402  (its Server, browser and helpers)
from browser_journey import check, until, script, post, WAIT  # noqa: E402

SHOTS = sys.argv[2] if len(sys.argv) > 2 else None
PIN = "482613"
# The board's smallest numbers, as a share of the screen's height (tablero.js).
SMALLEST = 0.0775
PAGE_S = 6  # the board turns a page this often

LINES = [  # (code, name, quantity, extras [(code, name, quantity)], the line's mark)
    ("TACOS_PASTOR", "Tacos al Pastor", 3, [("SALSA_EXTRA", "Salsa Extra", 1)], None),
    ("LIMONADA", "Limonada Natural", 2, [], None),
    ("TORTA_CUBANA", "Torta Cubana", 1, [], "AGOTADO"),
]


def iso(moment):
    """A UTC time as the server stores it."""
    return moment.strftime("%Y-%m-%dT%H:%M:%S.") + "%03dZ" % (moment.microsecond // 1000)


def rush(database, ready, open_orders, digits=6):
    """Replaces the orders with `ready` ready ones (the longest waiting first) and `open_orders`
    in preparation, each with the lines above; returns their numbers in that order. Their service
    day is long past: a kiosk's next order starts the day's numbers again."""
    now = datetime.datetime.now(datetime.timezone.utc)
    first = 10 ** (digits - 1)
    numbers = {"ready": [], "open": []}
    with sqlite3.connect(database) as db:
        for table in ("pedido_cambios", "pedido_extras", "pedido_lineas", "claves_comanda",
                      "pedidos"):
            db.execute("DELETE FROM " + table)
        for i in range(ready + open_orders):
            is_ready = i < ready
            number = first + (i * 7919) % (9 * first)
            numbers["ready" if is_ready else "open"].append(number)
            came = now - datetime.timedelta(seconds=600 - i)
            cursor = db.execute(
                "INSERT INTO pedidos (fecha, cliente, detalles, total, estado, listo, numero,"
                " jornada) VALUES (?, '10.0.0.9', '', 0, ?, ?, ?, '2000-01-01')",
                (iso(came), "listo" if is_ready else "recibido",
                 iso(now - datetime.timedelta(seconds=ready - i)) if is_ready else None, number))
            for row, (code, name, quantity, extras, mark) in enumerate(LINES):
                db.execute("INSERT INTO pedido_lineas (pedido, renglon, articulo, nombre_articulo,"
                           " cantidad, precio, salsas, aviso) VALUES (?, ?, ?, ?, ?, 10, '', ?)",
                           (cursor.lastrowid, row, code, name, quantity, mark))
                for place, (xcode, xname, xquantity) in enumerate(extras):
                    db.execute("INSERT INTO pedido_extras (pedido, renglon, posicion, articulo,"
                               " nombre_articulo, cantidad, precio, salsas)"
                               " VALUES (?, ?, ?, ?, ?, ?, 10, '')",
                               (cursor.lastrowid, row, place, xcode, xname, xquantity))
        # Written beside the server, as a command on the same database would: the version left
        # behind makes the server read the orders again and send the screens their new view.
        db.execute("INSERT INTO ajustes (clave, valor) VALUES ('version_cocina', ?)"
                   " ON CONFLICT (clave) DO UPDATE SET valor = excluded.valor",
                   ("rush-%d-%d-%s" % (ready, open_orders, now.isoformat()),))
    return numbers


def viewport(driver, width, height):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1,
                            "mobile": False})


def shot(driver, name):
    if SHOTS:
        driver.save_screenshot(os.path.join(SHOTS, name + ".png"))


def live(driver, url):
    driver.get(url)
    until(lambda: script(driver, "return document.documentElement.dataset.conexion") ==
          "abierta", WAIT, "%s is live" % url)


# The ready column as drawn: the numbers shown, their boxes, and the page indicator.
READY = """
const lista = document.getElementById('listos');
const caja = (e) => { const r = e.getBoundingClientRect();
                      return {x: r.left, y: r.top, r: r.right, b: r.bottom}; };
const shown = [...lista.children].filter((li) => li.getClientRects().length > 0);
return {todos: lista.children.length, lista: caja(lista),
        pagina: document.getElementById('pagina-listos').hidden ? '' :
                document.getElementById('pagina-listos').textContent,
        columna: document.querySelector('.columna.listos').textContent,
        numeros: shown.map((li) => ({texto: li.textContent, caja: caja(li),
                                     recortado: li.scrollWidth > li.clientWidth + 1 ?
                                                [li.scrollWidth, li.clientWidth] : null,
                                     letra: parseFloat(getComputedStyle(li).fontSize)}))};
"""


def unclipped(page, width, height, what):
    """Every number shown lies inside the screen and its column, apart from its neighbours, its
    digits inside its box (one line: they spill out sideways when they do not fit), at least the
    smallest size."""
    boxes = [n["caja"] for n in page["numeros"]]
    column = page["lista"]
    for n in page["numeros"]:
        b = n["caja"]
        if not (0 <= b["x"] and b["r"] <= width and 0 <= b["y"] and b["b"] <= height):
            raise AssertionError("%s: %s lies off the screen: %s" % (what, n["texto"], b))
        if not (column["x"] <= b["x"] and b["r"] <= column["r"] and column["y"] <= b["y"] and
                b["b"] <= column["b"]):
            raise AssertionError("%s: %s spills out of its column" % (what, n["texto"]))
        if n["recortado"]:
            raise AssertionError("%s: %s is clipped in its box (%s)" % (what, n["texto"],
                                                                        n["recortado"]))
        if n["letra"] < int(SMALLEST * height):
            raise AssertionError("%s: %s is %.0fpx" % (what, n["texto"], n["letra"]))
    for i, a in enumerate(boxes):
        for b in boxes[i + 1:]:
            if a["x"] < b["r"] and b["x"] < a["r"] and a["y"] < b["b"] and b["y"] < a["b"]:
                raise AssertionError("%s: two numbers overlap: %s %s" % (what, a, b))


def board_shows_every_number(tablero, base, expected, width, height):
    """Reads the ready column page by page; returns how many pages it took."""
    viewport(tablero, width, height)
    live(tablero, base + "tablero")
    what = "%d ready at %dx%d" % (len(expected), width, height)
    until(lambda: script(tablero, READY)["todos"] == len(expected), WAIT, what + ": all arrived")
    page = script(tablero, READY)
    pages = int(page["pagina"].split("/")[1]) if page["pagina"] else 1
    seen = []
    for k in range(pages):
        if k > 0:
            before = page["pagina"]
            until(lambda: script(tablero, READY)["pagina"] != before, PAGE_S + WAIT,
                  what + ": the page turns by itself")
            page = script(tablero, READY)
        if pages > 1 and page["pagina"] != "%d/%d" % (k + 1, pages):
            raise AssertionError("%s: page %r, not %d/%d" % (what, page["pagina"], k + 1, pages))
        unclipped(page, width, height, what)
        seen += [int(n["texto"]) for n in page["numeros"]]
        if k == 0:
            shot(tablero, "tablero-%d-%dx%d" % (len(expected), width, height))
    check(seen == expected, "%s: every number shown, the longest waiting first, in %d page(s)" %
          (what, pages))
    check("más" not in page["columna"], what + ": no \"y N más\"")
    return pages


# The display's areas as drawn.
DISPLAY = """
const caja = (e) => { const r = e.getBoundingClientRect();
                      return {x: r.left, y: r.top, r: r.right, b: r.bottom, w: r.width}; };
const tickets = [...document.querySelectorAll('#abiertos > .ticket')];
return {columnas: new Set(tickets.map((t) => Math.round(t.getBoundingClientRect().left))).size,
        tickets: tickets.length,
        listos: caja(document.querySelector('.area.listos')),
        abiertos: caja(document.querySelector('.area.abiertos')),
        chips: [...document.querySelectorAll('#listos > .ticket')].map((t) => ({
            caja: caja(t), lineas: t.querySelectorAll('.linea').length})),
        ancho: document.documentElement.scrollWidth, vista: window.innerWidth};
"""


def display(driver):
    return script(driver, DISPLAY)


def pad_outside(driver):
    """The PIN pad's keys (and Cancelar) that are not wholly on the screen and in the pad, or
    whose label is cut."""
    return script(driver, """
        const pad = document.getElementById('pin').getBoundingClientRect();
        const inside = (r, o) => r.left >= o.left && r.right <= o.right && r.top >= o.top &&
                                 r.bottom <= o.bottom && r.width > 0;
        const screen = {left: 0, top: 0, right: innerWidth, bottom: innerHeight};
        return [...document.querySelectorAll('#pin .tecla, #pin-cancelar')].filter((e) => {
            const r = e.getBoundingClientRect();
            return !inside(r, screen) || !inside(r, pad) || e.scrollWidth > e.clientWidth + 1;
        }).map((e) => e.textContent);""")


def kiosk_order(base, detalles):
    status, answer = post(base + "quintorapi.php", json.dumps(
        {"db_host": "X", "action": "guarda_comanda", "detalles": detalles}).encode(),
        {"Content-Type": "application/json"})
    check(status == 200, "a kiosk's order is stored")
    return int(answer["pedido"])


def in_view(driver, number):
    return script(driver, """
        const t = document.querySelector(".ticket[data-numero='" + arguments[0] + "']");
        if (!t) return false;
        const r = t.getBoundingClientRect();
        const a = t.closest('.area').getBoundingClientRect();
        return r.top >= a.top - 1 && r.top < a.bottom && r.top < window.innerHeight;""", number)


def ticket_classes(driver, number):
    return script(driver, """
        const t = document.querySelector(".ticket[data-numero='" + arguments[0] + "']");
        return t ? t.className : '';""", number)


def offered(base, code):
    status, answer = post(base + "quintorapi.php",
                          json.dumps({"db_host": "X", "action": "consulta_articulos"}).encode(),
                          {"Content-Type": "application/json"})
    return status == 200 and any(a["articulo"] == code for a in answer["articulos"])


def main():
    work = tempfile.TemporaryDirectory()
    data = os.path.join(work.name, "data")
    subprocess.run([bj.SERVER, "admin", "kitchen-pin", "--data", data],
                   input=(PIN + "\n").encode(), check=True, capture_output=True, timeout=120)
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
    server = bj.Server(data)
    server.start()
    base = server.base
    database = [os.path.join(data, f) for f in os.listdir(data) if f.endswith(".sqlite")][0]
    cocina = tablero = None
    try:
        tablero = bj.browser(os.path.join(work.name, "tablero"))
        cocina = bj.browser(os.path.join(work.name, "cocina"))

        # The board with nothing to show says so, under a proper heading structure.
        rush(database, 0, 0)
        live(tablero, base + "tablero")
        check(bj.visible(tablero, "vacio") and not bj.visible(tablero, "columnas") and
              "no hay pedidos" in tablero.find_element(By.ID, "vacio").text.lower(),
              "an empty board says so: " + tablero.find_element(By.ID, "vacio").text)
        headings = script(tablero, "return [...document.querySelectorAll('h1, h2, h3')]"
                                   ".map((h) => h.tagName)")
        check(headings == ["H1", "H2", "H2"], "the board's headings: %s" % headings)

        # Thirteen ready at 1080p: all at once. Sixty of six digits at every size: all of them,
        # a page at a time.
        numbers = rush(database, 13, 4)
        check(board_shows_every_number(tablero, base, numbers["ready"], 1920, 1080) == 1,
              "13 ready numbers fit one 1080p screen")
        numbers = rush(database, 60, 8)
        for width, height in ((1280, 720), (1920, 1080), (3840, 2160)):
            board_shows_every_number(tablero, base, numbers["ready"], width, height)

        # A number just called pulses, unless the screen asks for less motion.
        viewport(tablero, 1920, 1080)
        pulse = """const li = document.querySelector('#listos > li'); li.classList.add('nuevo');
                   return getComputedStyle(li).animationName;"""
        check(script(tablero, pulse) == "destello", "a new ready number pulses")
        tablero.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [
            {"name": "prefers-reduced-motion", "value": "reduce"}]})
        check(script(tablero, pulse) == "none", "no pulsing with prefers-reduced-motion")
        tablero.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})

        # The display in a rush: 40 open orders and 5 ready on a 1280x800 tablet.
        numbers = rush(database, 5, 40, digits=3)
        viewport(cocina, 1280, 800)
        live(cocina, base)
        until(lambda: display(cocina)["tickets"] == 40, WAIT, "the display shows the 40 orders")
        shown = display(cocina)
        shot(cocina, "cocina-1280x800")
        check(shown["columnas"] >= 2, "1280x800: %d ticket columns" % shown["columnas"])
        check(shown["listos"]["w"] <= 1280 / 4, "1280x800: the ready column is %.0fpx wide" %
              shown["listos"]["w"])
        check(len(shown["chips"]) == 5 and all(c["lineas"] == 0 for c in shown["chips"]),
              "the ready orders are compact chips")
        # The line of a dish that was sold out when its order came carries the mark, and only it.
        marks = script(cocina, "return [...document.querySelectorAll('#abiertos .marca-linea')]"
                               ".map((m) => [m.textContent, m.parentElement.textContent])")
        check(len(marks) == 40 and all(m == "AGOTADO" and "Torta Cubana" in line
                                       for m, line in marks),
              "every ticket marks its sold-out line AGOTADO: %s" % marks[:3])
        viewport(cocina, 1920, 1080)
        until(lambda: display(cocina)["columnas"] >= 4, WAIT, "1920x1080: at least 4 columns")
        widths = {}
        for width in (360, 390, 600, 768, 1024, 1280):
            viewport(cocina, width, 800)
            widths[width] = display(cocina)["ancho"]
        check(all(drawn <= width for width, drawn in widths.items()),
              "no horizontal overflow from 360px up: %s" % widths)
        viewport(cocina, 390, 844)
        shown = display(cocina)
        check(shown["columnas"] == 1 and shown["listos"]["b"] <= shown["abiertos"]["y"] + 1,
              "a phone: one column of tickets, the ready chips above")
        shot(cocina, "cocina-390x844")
        # A 360x640 phone, less its browser's bars.
        viewport(cocina, 360, 560)
        cocina.find_element(By.ID, "entrar").click()
        outside = pad_outside(cocina)
        check(not outside, "the PIN pad fits a 360x560 screen (%s)" % outside)
        shot(cocina, "cocina-pin-360")
        cocina.find_element(By.ID, "pin-cancelar").click()

        # The all-day counts: each dish's and extra's units across the orders in preparation.
        viewport(cocina, 1280, 800)
        cocina.find_element(By.ID, "resumen-boton").click()
        counts = script(cocina, "return Object.fromEntries([...document.querySelectorAll("
                                "'#resumen-lista li[data-nombre]')].map((li) => "
                                "[li.dataset.nombre, Number(li.dataset.unidades)]))")
        expected = {}
        for _, name, quantity, extras, _ in LINES:
            expected[name] = expected.get(name, 0) + 40 * quantity
            for _, xname, xquantity in extras:
                expected[xname] = expected.get(xname, 0) + 40 * xquantity
        check(counts == expected, "the all-day counts add up: %s" % counts)
        check("Tacos al Pastor ×120" in cocina.find_element(By.ID, "resumen").text,
              "the counts read \"Tacos al Pastor ×120\"")

        # A new order, out of view below 40 tickets: it flashes and raises the badge, which
        # leads to it. No chime: nobody has armed the sound.
        script(cocina, "document.querySelector('.area.abiertos').scrollTop = 0")
        fresh = kiosk_order(base, "LIMONADA|1|32.0||\u00c7")
        until(lambda: "nuevo" in ticket_classes(cocina, fresh), WAIT, "the new ticket flashes")
        until(lambda: script(cocina, "return Number(document.querySelector("
                                     "'#resumen-lista li[data-nombre=\"Limonada Natural\"]')"
                                     ".dataset.unidades)") == expected["Limonada Natural"] + 1,
              WAIT, "the counts follow live")
        until(lambda: bj.visible(cocina, "nuevos"), WAIT, "a ticket out of view raises the badge")
        check(cocina.find_element(By.ID, "nuevos").text == "1 nuevo ↓" and
              not in_view(cocina, fresh), "the badge says \"1 nuevo ↓\"")
        cocina.find_element(By.ID, "nuevos").click()
        until(lambda: in_view(cocina, fresh) and not bj.visible(cocina, "nuevos"), WAIT,
              "the badge scrolls to the new ticket and goes")
        until(lambda: "nuevo" not in ticket_classes(cocina, fresh), WAIT, "the flash ends")
        check(script(cocina, "return document.documentElement.dataset.timbres") is None,
              "no chime before the sound was armed")

        # "Sonido" arms the chime, and the next new order sounds it.
        cocina.find_element(By.ID, "sonido").click()
        until(lambda: script(cocina, "return document.documentElement.dataset.sonido") ==
              "activo", WAIT, "Sonido arms the chime")
        check(cocina.find_element(By.ID, "sonido").text == "Sonido: sí", "its state is shown")
        chimed = kiosk_order(base, "LIMONADA|2|32.0||\u00c7")
        until(lambda: script(cocina, "return document.documentElement.dataset.timbres") == "1",
              WAIT, "a new ticket chimes once armed")

        # A− / A+ are kept by the screen.
        cocina.find_element(By.ID, "zoom-mas").click()
        cocina.refresh()
        until(lambda: script(cocina, "return getComputedStyle(document.documentElement)"
                                     ".getPropertyValue('--zoom').trim()") == "1.1", WAIT,
              "A+ is kept across a reload")
        cocina.find_element(By.ID, "zoom-menos").click()
        check(script(cocina, "return localStorage.getItem('cocina.zoom')") == "1",
              "A− goes back")

        # Sold out from the display: refused without a session, done with one.
        status = cocina.execute_async_script("""
            const done = arguments[arguments.length - 1];
            fetch('/cocina/agotado', {method: 'POST', body: new URLSearchParams(
                {articulo: 'TORTA_CUBANA', disponible: '0'})}).then((r) => done(r.status));""")
        check(status == 401 and offered(base, "TORTA_CUBANA"),
              "sold out without a session is refused (%d)" % status)
        live(cocina, base)
        cocina.find_element(By.ID, "entrar").click()
        for digit in PIN:
            cocina.find_element(By.CSS_SELECTOR, "#pin button[data-digito='%s']" % digit).click()
        cocina.find_element(By.ID, "pin-entrar").click()
        until(lambda: bj.visible(cocina, "agotados"), WAIT, "the PIN opens a session")
        cocina.find_element(By.ID, "agotados").click()
        button = "#platillos-lista li[data-articulo='TORTA_CUBANA'] button"
        until(lambda: cocina.find_elements(By.CSS_SELECTOR, button), WAIT, "the dishes are listed")
        cocina.find_element(By.CSS_SELECTOR, button).click()
        until(lambda: not offered(base, "TORTA_CUBANA"), WAIT,
              "sold out from the display: the kiosks are no longer offered it")
        label = "const b = document.querySelector(arguments[0]); return b && b.textContent"
        until(lambda: script(cocina, label, button) == "Disponible", WAIT,
              "the display shows it sold out")
        cocina.find_element(By.CSS_SELECTOR, button).click()
        until(lambda: offered(base, "TORTA_CUBANA"), WAIT, "and available again")
        cocina.find_element(By.ID, "platillos-cerrar").click()

        # Recall: an order handed over comes back as ready, on the board too, then to
        # preparation.
        live(tablero, base + "tablero")
        ticket = ".ticket[data-numero='%d']" % chimed
        bj.press(cocina, cocina.find_element(By.CSS_SELECTOR, "#abiertos > %s button.accion" %
                                             ticket))
        until(lambda: cocina.find_elements(By.CSS_SELECTOR, "#listos > " + ticket), WAIT,
              "the order is ready")
        bj.press(cocina, cocina.find_element(By.CSS_SELECTOR, ticket + " button.accion"))
        until(lambda: not cocina.find_elements(By.CSS_SELECTOR, ticket), WAIT,
              "the order was handed over")
        cocina.find_element(By.ID, "recuperar").click()
        first = "#recientes-lista li:first-child"
        until(lambda: cocina.find_elements(By.CSS_SELECTOR, first) and
              cocina.find_element(By.CSS_SELECTOR, first).get_attribute("data-numero") ==
              str(chimed), WAIT, "Recuperar lists the order just handed over first")
        cocina.find_element(By.CSS_SELECTOR, first + " button[data-accion='listo']").click()
        board_ready = "return [...document.querySelectorAll('#listos > li')]" \
                      ".map((li) => Number(li.textContent))"
        until(lambda: chimed in script(tablero, board_ready), WAIT,
              "recalled as ready: the board shows it again")
        until(lambda: cocina.find_elements(By.CSS_SELECTOR, "#listos > " + ticket), WAIT,
              "and the display")
        until(lambda: cocina.find_elements(
            By.CSS_SELECTOR, first + " button[data-accion='recibido']"), WAIT, "the list is redrawn")
        cocina.find_element(By.CSS_SELECTOR, first + " button[data-accion='recibido']").click()
        until(lambda: chimed not in script(tablero, board_ready) and cocina.find_elements(
            By.CSS_SELECTOR, "#abiertos > " + ticket), WAIT, "back to preparation on both pages")
        cocina.find_element(By.ID, "recientes-cerrar").click()
        check(cocina.find_element(By.ID, "deshacer").is_enabled(), "the recall can be undone")

        problems = bj.page_errors(cocina) + bj.page_errors(tablero)
        check(not problems, "no page error or blocked resource: %s" % problems)
    except BaseException:
        sys.stdout.write("server log (last lines):\n" + "".join(server.log[-40:]))
        raise
    finally:
        for driver in (cocina, tablero):
            if driver:
                driver.quit()
        server.stop()
    print("kitchen screens layout passed")


if __name__ == "__main__":
    main()
