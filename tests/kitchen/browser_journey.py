#!/usr/bin/python3
"""The kitchen display (/) and the pickup board (/tablero) in real browsers (headless Chromium
driven by Selenium), against the real kiosk-server: kiosk orders arrive live on both pages; the
display's amounts add up; only a kitchen session (PIN pad) may mark orders; Listo, Deshacer and
Entregado move an order on both pages; after the server stops and starts again the pages
reconnect by themselves.

Usage: browser_journey.py KIOSK_SERVER [SCREENSHOT_DIR]
"""
import datetime
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from paginas import replaced  # noqa: E402

SERVER = sys.argv[1]
SHOTS = sys.argv[2] if len(sys.argv) > 2 else None
PIN = "482613"
PASSWORD = "contraseña de prueba 9"  # the back office's
TERMINAL = "Caja 1"
delays = []  # when each new order showed on the display and on the board
# How long a new order may take to show on a page. It normally takes a few milliseconds; the
# bound only has to tell "arrived live" from "never arrived", on a loaded machine too.
LIVE_BOUND = 3.0
# How long a page may take to follow a change or a reconnection.
WAIT = 20.0

# Orders as a kiosk writes them: CODE|quantity|price|sauce ids|EXTRA-quantity-price-sauce ids;
# lines end with Ç. The sample menu prices Tacos al Pastor at 45.00, Salsa Extra at 10.00,
# Limonada Natural at 32.00 and Torta Cubana at 95.00.
ORDER_TACOS = "TACOS_PASTOR|2|45.0|4,4,|SALSA_EXTRA-1-10.0-11,;\u00c7LIMONADA|1|32.0||\u00c7"
ORDER_CHEAPER = "TORTA_CUBANA|1|90.0|6,|\u00c7"  # the kiosk priced the torta below the menu
ORDER_LIMONADAS = "LIMONADA|3|32.0||\u00c7"
ORDER_AFTER_RESTART = "TACOS_PASTOR|1|45.0|4,|\u00c7LIMONADA|2|32.0||\u00c7"
ORDER_QUICK = "TORTA_CUBANA|2|95.0||\u00c7"


def check(condition, what):
    if not condition:
        raise AssertionError(what)
    print("ok:", what)


def cents(text):
    """"$1,234.50" -> 123450."""
    found = re.fullmatch(r"(-?)\$([\d,]+)\.(\d\d)", text.strip())
    if not found:
        raise AssertionError("not an amount: %r" % text)
    value = int(found.group(2).replace(",", "")) * 100 + int(found.group(3))
    return -value if found.group(1) else value


def money(value):
    return "$" + "{:,}".format(value // 100) + ".%02d" % (value % 100)


def kiosk_total(detalles):
    """What the kiosk charged for an order text: each line's quantity times price, plus extras."""
    total = 0
    for line in filter(None, detalles.split("\u00c7")):
        fields = line.split("|")
        total += int(fields[1]) * round(float(fields[2]) * 100)
        for extra in filter(None, fields[4].split(";")):
            _, quantity, price, _ = extra.split("-")
            total += int(quantity) * round(float(price) * 100)
    return total


def until(condition, bound, what, interval=0.02):
    """Polls `condition` until it holds; returns the seconds it took."""
    start = time.monotonic()
    while not condition():
        if time.monotonic() - start > bound:
            raise AssertionError("%s: not within %.1f s" % (what, bound))
        time.sleep(interval)
    print("ok:", what)
    return time.monotonic() - start


class Server:
    """kiosk-server on a data folder; its log is kept to print when something fails."""

    def __init__(self, data):
        self.data = data
        self.process = None
        self.log = []
        self.base = None
        self.port = 0

    def start(self):
        deadline = time.time() + 120
        while True:
            self.process = subprocess.Popen(
                [SERVER, "--port", str(self.port), "--data", self.data], stderr=subprocess.PIPE,
                text=True)
            found = None
            for line in self.process.stderr:
                self.log.append(line)
                found = re.search(r"listening on (http://\S+/)", line)
                if found:
                    break
            if found:
                break
            # The port given back may still be held for a moment after a stop.
            self.process.wait(30)
            if time.time() > deadline:
                raise AssertionError("the server did not start:\n" + "".join(self.log[-20:]))
            time.sleep(0.5)
        self.base = found.group(1)
        self.port = int(re.search(r":(\d+)/$", self.base).group(1))
        # Reads the rest of the log so the server never blocks on a full pipe.
        threading.Thread(target=lambda p=self.process: self.log.extend(p.stderr),
                         daemon=True).start()

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            self.process.wait(30)


def post(url, body, headers):
    request = urllib.request.Request(url, body, headers)
    try:
        with urllib.request.urlopen(request, timeout=30) as answer:
            return answer.status, json.loads(answer.read() or b"null")
    except urllib.error.HTTPError as error:
        return error.code, json.loads(error.read() or b"null")


def kiosk_order(base, detalles):
    """Sends an order as a kiosk does; its number, and when it was sent and answered."""
    body = json.dumps({"db_host": "X", "action": "guarda_comanda", "detalles": detalles})
    sent = time.monotonic()
    status, answer = post(base + "quintorapi.php", body.encode(),
                          {"Content-Type": "application/json"})
    answered = time.monotonic()
    check(status == 200, "the kiosk's order is stored (%s)" % answer)
    return int(answer["pedido"]), sent, answered


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--no-first-run", "--window-size=1920,1080",
                 "--disable-background-timer-throttling", "--user-data-dir=" + profile):
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    # A 1080p screen, as at the pass and beside the service window.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 1920, "height": 1080, "deviceScaleFactor": 1,
                            "mobile": False})
    return driver


def shot(driver, name):
    if SHOTS:
        driver.save_screenshot(os.path.join(SHOTS, name + ".png"))


def script(driver, code, *args):
    return driver.execute_script(code, *args)


# What the pages show, read in one script call each so polling stays cheap.
DISPLAY = """
const area = (id) => [...document.querySelectorAll('#' + id + ' > .ticket')]
    .map((t) => Number(t.dataset.pedido));
return {abiertos: area('abiertos'), listos: area('listos'),
        todos: [...document.querySelectorAll('.ticket')].map((t) => Number(t.dataset.pedido)),
        banner: !document.getElementById('sin-conexion').hidden,
        conexion: document.documentElement.dataset.conexion || ''};
"""
BOARD = """
const area = (id) => [...document.querySelectorAll('#' + id + ' > li')]
    .map((n) => Number(n.textContent));
return {preparacion: area('preparacion'), listos: area('listos'),
        banner: !document.getElementById('sin-conexion').hidden,
        conexion: document.documentElement.dataset.conexion || ''};
"""


def display(driver):
    return script(driver, DISPLAY)


def board(driver):
    return script(driver, BOARD)


def ticket(driver, number):
    return driver.find_element(By.CSS_SELECTOR, ".ticket[data-pedido='%d']" % number)


def ticket_part(driver, number, selector, what="textContent"):
    """One property of a ticket or of an element in it, read at once: the ticket may be redrawn
    between two calls of the driver."""
    return script(driver, """
        const t = document.querySelector(".ticket[data-pedido='" + arguments[0] + "']");
        const e = t && (arguments[1] ? t.querySelector(arguments[1]) : t);
        return e ? String(e[arguments[2]]) : null;""", number, selector, what)


def font_px(driver, element):
    return float(script(driver, "return parseFloat(getComputedStyle(arguments[0]).fontSize)",
                        element))


def visible(driver, element_id):
    return script(driver, "const e = document.getElementById(arguments[0]);"
                          "return !!e && !e.hidden && e.getClientRects().length > 0;",
                  element_id)


def page_errors(driver):
    """Scripts that failed and anything the Content-Security-Policy blocked. Refused requests
    and the lost connection are expected here and not counted."""
    return [entry["message"] for entry in driver.get_log("browser")
            if "Content Security Policy" in entry["message"] or
            entry.get("source") == "javascript" or "Uncaught" in entry["message"]]


def arrives(cocina, tablero, order):
    """Waits for a new order on the display and on the board, polled together from the kiosk's
    answer on; returns the order's number and the delays seen, counted from the sending."""
    number, sent, answered = order
    seen = {}

    def both():
        if "cocina" not in seen and number in display(cocina)["abiertos"]:
            seen["cocina"] = time.monotonic() - sent
        if "tablero" not in seen and number in board(tablero)["preparacion"]:
            seen["tablero"] = time.monotonic() - sent
        return len(seen) == 2

    until(both, LIVE_BOUND, "order %d shows on both pages without a reload" % number)
    print("  order %d: kiosk answered after %.0f ms; on the display by %.0f ms, on the board by "
          "%.0f ms after sending" % (number, (answered - sent) * 1000, seen["cocina"] * 1000,
                                     seen["tablero"] * 1000))
    delays.append(seen)
    return number


def press(driver, element):
    driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", element)
    element.click()


def submit(driver, field):
    """Sends the form of `field` and waits for the page it leads to."""
    page = driver.find_element(By.TAG_NAME, "html")
    field.submit()
    WebDriverWait(driver, WAIT).until(replaced(page))


def office(driver, base):
    """In the back office: tickets turn amber after 1 minute and red after 2, and the kiosks'
    address gets a name."""
    driver.get(base + "admin")
    field = driver.find_element(By.XPATH, "//label[text()='Contraseña']/following::input[1]")
    field.send_keys(PASSWORD)
    submit(driver, field)
    check(driver.find_element(By.TAG_NAME, "h2").text == "Ventas", "logged in to the back office")
    driver.get(base + "admin/cocina")
    for name, value in (("ambar", "1"), ("rojo", "2")):
        driver.find_element(By.ID, name).clear()
        driver.find_element(By.ID, name).send_keys(value)
    submit(driver, driver.find_element(By.ID, "rojo"))
    check(driver.find_element(By.ID, "ambar").get_attribute("value") == "1" and
          driver.find_element(By.ID, "rojo").get_attribute("value") == "2",
          "the back office keeps the new waiting limits")
    # A new data folder numbers daily from 1 at 04:00; continuous numbers keep them the orders'
    # ids however long this runs.
    check(driver.find_element(By.CSS_SELECTOR, "input[name='modo'][value='diaria']").is_selected()
          and driver.find_element(By.ID, "inicio").get_attribute("value") == "1" and
          driver.find_element(By.ID, "hora").get_attribute("value") == "04:00",
          "a new folder numbers daily, from 1 at 04:00")
    driver.find_element(By.CSS_SELECTOR, "input[name='modo'][value='continua']").click()
    submit(driver, driver.find_element(By.ID, "inicio"))
    check(driver.find_element(By.CSS_SELECTOR, "input[name='modo'][value='continua']")
          .is_selected(), "the back office keeps continuous numbers")
    terminal = "input[aria-label='Nombre de 127.0.0.1']"
    field = driver.find_element(By.CSS_SELECTOR, terminal)
    field.clear()
    field.send_keys(TERMINAL)
    submit(driver, field)
    check(driver.find_element(By.CSS_SELECTOR, terminal).get_attribute("value") == TERMINAL,
          "the back office names the kiosks' address")


def instant(text):
    return datetime.datetime.fromisoformat(text).timestamp()


def colours_follow_the_clock(base, cocina, colours):
    """Checks that every open ticket is amber or red exactly when the server's clock says it has
    waited past the limits, and records in `colours` which colours it checked. Tickets within a
    few seconds of a limit are left out: the page redraws every two seconds."""
    with urllib.request.urlopen(base + "cocina/estado", timeout=30) as answer:
        snapshot = json.loads(answer.read())
    limits = snapshot["limites"]
    if limits != {"ambar": 1, "rojo": 2}:
        raise AssertionError("the snapshot's limits are %s" % limits)
    now = instant(snapshot["ahora"])
    for order in snapshot["pedidos"]:
        if order["estado"] != "recibido":
            continue
        waited = now - instant(order["recibido"])
        if any(abs(waited - limit * 60) < 4 for limit in limits.values()):
            continue
        expected = ("rojo" if waited >= limits["rojo"] * 60 else
                    "ambar" if waited >= limits["ambar"] * 60 else "")
        classes = ticket_part(cocina, order["pedido"], "", "className").split()
        shown = "rojo" if "rojo" in classes else "ambar" if "ambar" in classes else ""
        if shown != expected:
            raise AssertionError("order %d has waited %.0f s and is %r, not %r" %
                                 (order["pedido"], waited, shown, expected))
        colours[expected or "sin color"] = order["pedido"]
    return colours


def main():
    work = tempfile.TemporaryDirectory()
    data = os.path.join(work.name, "data")
    subprocess.run([SERVER, "admin", "kitchen-pin", "--data", data], input=(PIN + "\n").encode(),
                   check=True, capture_output=True, timeout=120)
    subprocess.run([SERVER, "admin", "password", "--data", data],
                   input=(PASSWORD + "\n").encode(), check=True, capture_output=True, timeout=120)
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
    server = Server(data)
    server.start()
    check(server.base is not None, "the server is listening")
    base = server.base
    cocina = tablero = None
    try:
        cocina = browser(os.path.join(work.name, "cocina"))
        tablero = browser(os.path.join(work.name, "tablero"))
        cocina.get(base)
        until(lambda: display(cocina)["conexion"] == "abierta", WAIT, "the display is live")
        check(visible(cocina, "vacio") and
              cocina.find_element(By.ID, "vacio").text == "No hay pedidos pendientes",
              "the display says there is nothing to prepare")
        script(cocina, "window.sinRecargar = true")  # a reload would lose it

        # The first order, the oldest: it is still open at the end, red by then.
        number, sent, _ = kiosk_order(base, ORDER_LIMONADAS)
        limonadas = number
        until(lambda: limonadas in display(cocina)["abiertos"], LIVE_BOUND,
              "the first order shows on the display without a reload")
        print("  order %d: on the display by %.0f ms after sending" %
              (limonadas, (time.monotonic() - sent) * 1000))
        check(ticket_part(cocina, limonadas, ".terminal") == "127.0.0.1",
              "an unnamed kiosk is shown by its address")

        # The back office (in the board's browser, before it shows the board) changes the limits
        # and names the kiosk: the display follows without a reload.
        office(tablero, base)
        until(lambda: ticket_part(cocina, limonadas, ".terminal") == TERMINAL, WAIT,
              "the display shows the kiosk's new name live")
        tablero.get(base + "tablero")
        until(lambda: board(tablero)["conexion"] == "abierta", WAIT, "the board is live")
        check(board(tablero)["preparacion"] == [limonadas], "the board shows the open order")
        script(tablero, "window.sinRecargar = true")

        # A kiosk's order shows on both pages, without a reload.
        tacos = arrives(cocina, tablero, kiosk_order(base, ORDER_TACOS))
        card = ticket(cocina, tacos)
        amounts = [cents(e.text) for e in card.find_elements(By.CSS_SELECTOR, ".renglon .importe")]
        total = cents(card.find_element(By.CSS_SELECTOR, ".importe-total").text)
        check(len(amounts) == 2 and sum(amounts) == total,
              "the display's line amounts %s add up to its total %s" %
              ([money(a) for a in amounts], money(total)))
        check(total == kiosk_total(ORDER_TACOS),
              "the total is what the kiosk charged for the order (%s)" % money(total))
        text = card.text
        check("Tacos al Pastor" in text and "Salsa Verde" in text and "Habanero" in text and
              "Salsa Extra" in text and "Limonada Natural" in text,
              "the ticket lists the dishes, their sauces and the extra")
        check(not card.find_elements(By.CLASS_NAME, "diferencia"),
              "no price notice when the kiosk priced as the menu")
        check(re.fullmatch(r"\d\d:\d\d", card.find_element(By.CLASS_NAME, "hora").text) and
              re.fullmatch(r"hace \d+ min", card.find_element(By.CLASS_NAME, "espera").text),
              "the ticket shows when it came and how long it has waited")

        cheaper = arrives(cocina, tablero, kiosk_order(base, ORDER_CHEAPER))
        card = ticket(cocina, cheaper)
        menu_total = cents(card.find_element(By.CSS_SELECTOR, ".importe-total").text)
        notice = card.find_element(By.CLASS_NAME, "diferencia").text
        check(menu_total != kiosk_total(ORDER_CHEAPER) and notice ==
              "Precio distinto al del kiosco: cobrar %s (el kiosco mostró %s)" %
              (money(menu_total), money(kiosk_total(ORDER_CHEAPER))),
              "a differently priced order says what to charge: " + notice)
        check(display(cocina)["abiertos"] == [limonadas, tacos, cheaper],
              "open orders are shown oldest first")
        check(not visible(cocina, "vacio"), "the empty notice is gone")

        # Readable from afar: numbers and lines on the display, numbers on the board.
        check(font_px(cocina, ticket(cocina, tacos).find_element(By.CLASS_NAME, "numero")) >= 48,
              "the display's order numbers are at least 48px")
        smallest = min(font_px(cocina, e) for e in ticket(cocina, tacos).find_elements(
            By.CSS_SELECTOR, ".linea, .linea *, .total, .terminal, .espera"))
        check(smallest >= 24, "the display's order text is at least 24px (%.0fpx)" % smallest)
        check(font_px(tablero, tablero.find_element(By.CSS_SELECTOR, "#preparacion > li")) >= 90,
              "the board's numbers in preparation are at least 90px")
        check("Tacos" not in tablero.find_element(By.TAG_NAME, "body").text,
              "the board shows nothing of what was ordered")

        # Without a session the display only shows, and the server refuses changes.
        check(visible(cocina, "entrar") and not visible(cocina, "salir") and
              not visible(cocina, "deshacer"), "without a session: only Entrar con PIN")
        check(not cocina.find_elements(By.CSS_SELECTOR, "button.accion"),
              "without a session no ticket has a Listo button")
        status, _ = post(base + "cocina/listo", b"pedido=%d" % tacos,
                         {"Content-Type": "application/x-www-form-urlencoded"})
        check(status == 401, "the server refuses Listo without a session (%d)" % status)
        status = cocina.execute_async_script("""
            const done = arguments[arguments.length - 1];
            fetch('/cocina/listo', {method: 'POST', body: new URLSearchParams({pedido: arguments[0]})})
                .then((r) => done(r.status), () => done(0));""", str(tacos))
        check(status == 401, "the server refuses the display's own Listo without a PIN (%d)" % status)
        check(display(cocina)["abiertos"] == [limonadas, tacos, cheaper],
              "nothing moved after the refusals")

        # The PIN pad: a wrong PIN shows the server's words; the right one opens a session.
        cocina.find_element(By.ID, "entrar").click()
        pad = cocina.find_element(By.ID, "pin")
        check(pad.is_displayed(), "Entrar con PIN opens the PIN pad")

        def type_pin(digits):
            for digit in digits:
                pad.find_element(By.CSS_SELECTOR, "button[data-digito='%s']" % digit).click()

        type_pin("111")
        check(not cocina.find_element(By.ID, "pin-entrar").is_enabled(),
              "fewer than 4 digits cannot be sent")
        type_pin("1")
        shot(cocina, "cocina-pin")
        cocina.find_element(By.ID, "pin-entrar").click()
        until(lambda: cocina.find_element(By.ID, "pin-error").text != "", WAIT,
              "the wrong PIN is answered")
        error = cocina.find_element(By.ID, "pin-error").text
        check(error.startswith("PIN incorrecto"), "a wrong PIN shows the server's error: " + error)
        type_pin(PIN)
        cocina.find_element(By.ID, "pin-entrar").click()
        until(lambda: visible(cocina, "salir"), WAIT, "the right PIN opens a session")
        check(not pad.is_displayed() and not visible(cocina, "entrar"),
              "the PIN pad closes and Salir shows")
        check(visible(cocina, "deshacer") and
              not cocina.find_element(By.ID, "deshacer").is_enabled(),
              "Deshacer shows, disabled until a change")
        check(len(cocina.find_elements(By.CSS_SELECTOR, "#abiertos button.accion")) == 3,
              "every open ticket has its Listo button")

        def mark(number, label):
            button = ticket(cocina, number).find_element(By.CSS_SELECTOR, "button.accion")
            check(button.text == label, "order %d's button says %s" % (number, label))
            press(cocina, button)

        # Listo: to the ready column, and to "Listo para recoger" on the board.
        mark(tacos, "Listo")
        until(lambda: display(cocina)["listos"] == [tacos] and
              board(tablero)["listos"] == [tacos], WAIT, "Listo reaches both pages")
        shown = display(cocina)
        check(shown["abiertos"] == [limonadas, cheaper] and shown["todos"].count(tacos) == 1,
              "the order left the open area and shows once (answer and event applied once)")
        check(board(tablero)["preparacion"] == [limonadas, cheaper],
              "the board moved it out of preparation")
        called = tablero.find_element(By.CSS_SELECTOR, "#listos > li")
        check("nuevo" in called.get_attribute("class"),
              "the board highlights the number that just became ready")
        check(font_px(tablero, called) >= 120, "the board's ready numbers are at least 120px")
        check(cocina.find_element(By.ID, "deshacer").is_enabled(), "Deshacer is enabled")

        # Deshacer: back to preparation on both.
        cocina.find_element(By.ID, "deshacer").click()
        until(lambda: display(cocina)["abiertos"] == [limonadas, tacos, cheaper] and
              board(tablero)["preparacion"] == [limonadas, tacos, cheaper] and
              not board(tablero)["listos"] and not display(cocina)["listos"], WAIT,
              "Deshacer puts it back among the open orders, oldest first, on both pages")

        # Listo again, then Entregado: gone from both.
        mark(tacos, "Listo")
        until(lambda: display(cocina)["listos"] == [tacos] and board(tablero)["listos"] == [tacos],
              WAIT, "Listo again reaches both pages")
        mark(tacos, "Entregado")
        until(lambda: tacos not in display(cocina)["todos"] and
              tacos not in board(tablero)["listos"] + board(tablero)["preparacion"], WAIT,
              "Entregado removes it from both pages")
        mark(cheaper, "Listo")
        until(lambda: board(tablero)["listos"] == [cheaper], WAIT, "the torta is ready")
        check(script(cocina, "return window.sinRecargar === true") and
              script(tablero, "return window.sinRecargar === true"),
              "neither page reloaded: every change arrived live")

        # The server stops: both pages say so. It starts again on the same port and data: they
        # reconnect by themselves and show a new order.
        server.stop()
        until(lambda: display(cocina)["banner"] and board(tablero)["banner"], WAIT,
              "both pages show the disconnection banner")
        check(cocina.find_element(By.ID, "sin-conexion").text ==
              "Sin conexión con el servidor — reconectando…", "the banner's words")
        shot(cocina, "cocina-sin-conexion")
        server.start()
        check(server.base == base, "the server is back on the same address")
        until(lambda: display(cocina)["conexion"] == "abierta" and
              board(tablero)["conexion"] == "abierta", WAIT, "both pages reconnect")
        check(not display(cocina)["banner"] and not board(tablero)["banner"],
              "the banner is gone once connected again")
        check(display(cocina)["abiertos"] == [limonadas] and
              display(cocina)["listos"] == [cheaper], "the display's orders survived the restart")
        restarted = arrives(cocina, tablero, kiosk_order(base, ORDER_AFTER_RESTART))
        check(script(cocina, "return window.sinRecargar === true") and
              script(tablero, "return window.sinRecargar === true"),
              "the pages reconnected without reloading")

        # Waiting colours, from the limits the back office set: every ticket's colour matches its
        # waiting time on the server's clock, until the order sent after the restart has been
        # seen amber past 1 minute and the first order red past 2.
        colours = {}
        waited = time.monotonic() - sent
        until(lambda: {"rojo", "ambar"} <= colours_follow_the_clock(base, cocina, colours).keys(),
              max(0.0, 125 - waited) + WAIT, "tickets turn amber and red on time", interval=0.5)
        check(colours["rojo"] == limonadas and colours["ambar"] == restarted,
              "the first order turned red and the one after the restart amber: %s" % colours)

        # Two more orders: one is marked ready at once, the other is new at the end.
        quick = arrives(cocina, tablero, kiosk_order(base, ORDER_QUICK))
        mark(quick, "Listo")
        until(lambda: board(tablero)["listos"] == [cheaper, quick], WAIT,
              "another order is ready, after the one waiting longer on the board")
        fresh = arrives(cocina, tablero, kiosk_order(base, ORDER_TACOS.replace("|2|", "|3|")))
        colours = colours_follow_the_clock(base, cocina, {})
        check(colours.get("rojo") == limonadas and colours.get("sin color") == fresh,
              "the oldest ticket is red, the newest plain: %s" % colours)
        check(display(cocina)["abiertos"] == [limonadas, restarted, fresh] and
              display(cocina)["listos"] == [cheaper, quick], "the display's orders at the end")
        shot(cocina, "cocina")
        shot(tablero, "tablero")

        problems = page_errors(cocina) + page_errors(tablero)
        check(not problems, "no page error or blocked resource: %s" % problems)
        print("arrival delays after sending, ms (display/board): " + ", ".join(
            "%.0f/%.0f" % (d["cocina"] * 1000, d["tablero"] * 1000) for d in delays))
    except BaseException:
        sys.stdout.write("server log (last lines):\n" + "".join(server.log[-40:]))
        raise
    finally:
        for driver in (cocina, tablero):
            if driver:
                driver.quit()
        server.stop()
    print("kitchen browser journey passed")


if __name__ == "__main__":
    main()
