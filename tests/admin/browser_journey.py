#!/usr/bin/python3
"""The back office in a real browser (headless Chromium driven by Selenium), against the real
kiosk-server: log in, change a dish's price, mark another sold out, upload a photo, log out;
then the kiosks' own requests show the new price, leave the sold-out dish out and offer the new
photo.

Usage: browser_journey.py KIOSK_SERVER [SCREENSHOT_DIR]
"""
import base64
import json
import os
import re
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from paginas import replaced  # noqa: E402

SERVER = sys.argv[1]
SHOTS = sys.argv[2] if len(sys.argv) > 2 else None
PASSWORD = "contraseña de prueba 9"


def png(width, height, rgb):
    """A plain PNG of one colour, made here so the test needs no picture library."""
    row = b"\x00" + bytes(rgb) * width
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b""))


def kiosk(base, body):
    request = urllib.request.Request(base + "quintorapi.php", json.dumps(body).encode(),
                                     {"Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=30) as answer:
        return json.loads(answer.read())


def check(condition, what):
    if not condition:
        raise AssertionError(what)
    print("ok:", what)


def press(driver, element):
    """Clicks and waits for the page it leads to."""
    page = driver.find_element(By.TAG_NAME, "html")
    element.click()
    WebDriverWait(driver, 30).until(replaced(page))


def shot(driver, name):
    if SHOTS:
        driver.save_screenshot(os.path.join(SHOTS, name + ".png"))


def serve(data):
    """Starts the server on a free port; its process and its address once it listens."""
    server = subprocess.Popen([SERVER, "--port", "0", "--data", data], stderr=subprocess.PIPE,
                              text=True)
    base = None
    deadline = time.time() + 120
    while base is None and time.time() < deadline:
        found = re.search(r"listening on (http://\S+/)", server.stderr.readline())
        base = found.group(1) if found else None
    if base is None:
        server.terminate()
    check(base is not None, "the server is listening")
    return server, base


def main():
    work = tempfile.TemporaryDirectory()
    data = os.path.join(work.name, "data")
    subprocess.run([SERVER, "admin", "password", "--data", data], input=PASSWORD.encode() + b"\n",
                   check=True, capture_output=True, timeout=120)
    server, base = serve(data)
    driver = None
    try:

        # A kiosk that fetched every photo yesterday: the server offers none of them.
        photos = os.path.join(data, "fotos", "platillos")
        yesterday = time.time() - 86400
        for name in os.listdir(photos):
            os.utime(os.path.join(photos, name), (yesterday, yesterday))
        day = time.strftime("%Y%m%d", time.localtime(yesterday))
        held = "".join(os.path.splitext(n)[0].upper() + "|" + day + "\u00c7"
                       for n in sorted(os.listdir(photos)))
        compare = {"db_host": "X", "action": "compara_imagenes_articulos", "archivos": held}
        check(kiosk(base, compare)["imagenes"] == [], "no photo to send before the change")
        new_photo = os.path.join(work.name, "nueva.png")
        with open(new_photo, "wb") as f:
            f.write(png(96, 64, (20, 160, 90)))

        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in ("--headless=new", "--no-sandbox", "--disable-gpu",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--no-first-run", "--window-size=1280,900",
                     "--user-data-dir=" + os.path.join(work.name, "profile")):
            options.add_argument(flag)
        driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        driver.implicitly_wait(10)

        driver.get(base + "admin")
        shot(driver, "1-entrada")
        field = driver.find_element(By.XPATH, "//label[text()='Contraseña']/following::input[1]")
        field.send_keys(PASSWORD)
        press(driver, driver.find_element(By.XPATH, "//button[text()='Entrar']"))
        check(driver.find_element(By.TAG_NAME, "h2").text == "Ventas", "logged in")
        shot(driver, "2-ventas")

        press(driver, driver.find_element(By.LINK_TEXT, "Menú"))
        check("al terminar con su cliente actual" in driver.find_element(By.CLASS_NAME, "aviso").text,
              "the menu says when kiosks show the changes")
        press(driver, driver.find_element(By.CSS_SELECTOR, "a[aria-label='Cambiar Tacos al Pastor']"))
        price = driver.find_element(By.ID, "precio")
        price.clear()
        price.send_keys("51.50")
        shot(driver, "3-platillo")
        press(driver, driver.find_element(By.XPATH, "//button[text()='Guardar']"))
        check("guardado" in driver.find_element(By.CLASS_NAME, "hecho").text, "price saved")

        press(driver, driver.find_element(By.CSS_SELECTOR,
                                          "button[aria-label='Limonada Natural: agotado']"))
        check("agotado" in driver.find_element(By.CLASS_NAME, "hecho").text, "marked sold out")

        upload = driver.find_element(By.CSS_SELECTOR,
                                     "input[aria-label='Foto de Tacos al Pastor']")
        upload.send_keys(new_photo)
        press(driver, upload.find_element(By.XPATH, "following-sibling::button"))
        check("Foto de Tacos al Pastor" in driver.find_element(By.CLASS_NAME, "hecho").text,
              "photo uploaded")
        shot(driver, "4-menu")

        press(driver, driver.find_element(By.XPATH, "//button[text()='Salir']"))
        check(driver.find_elements(By.ID, "clave") != [], "logged out: the login form again")
        driver.get(base + "admin/menu")
        check(driver.find_elements(By.ID, "clave") != [] and
              "Tacos" not in driver.page_source, "the menu is closed after logging out")

        # What the kiosks see at their next start.
        articulos = kiosk(base, {"db_host": "X", "action": "consulta_articulos"})["articulos"]
        tacos = [a for a in articulos if a["articulo"] == "TACOS_PASTOR"]
        check(len(tacos) == 1 and tacos[0]["precio"] == 51.5, "the kiosks get the new price")
        # An opaque photo becomes a JPEG, and its name says so.
        check(tacos[0]["archivo_imagen"] == "TACOS_PASTOR.jpg", "the photo's name follows its format")
        check(not any(a["articulo"] == "LIMONADA" for a in articulos),
              "the sold-out dish is left out")
        offered = kiosk(base, compare)["imagenes"]
        check([(i["articulo"], i["extension"]) for i in offered] == [("TACOS_PASTOR", "jpg")],
              "the new photo is offered")
        sent = base64.b64decode(kiosk(base, {"db_host": "X", "action": "carga_imagen",
                                             "foto": offered[0]["foto"]}))
        check(sent.startswith(b"\xff\xd8") and b"Exif" not in sent,
              "the photo sent is the upload re-encoded as a JPEG")
        check(not os.path.exists(os.path.join(photos, "TACOS_PASTOR.png")),
              "the former file is gone")
    finally:
        if driver:
            driver.quit()
        server.terminate()
        server.wait(30)
    print("browser journey passed")


if __name__ == "__main__":
    main()
