#!/usr/bin/python3
"""The owner's day in the back office, in headless Chromium at a phone's size (360x740) and a
desktop's (1280x800), against the real kiosk-server: find a dish by search and mark it sold
out, remove one only after confirming, add one with a photo and an extra in one form, and void
an order; the kiosks' own requests and the sales show each change.

Usage: owner_journey.py KIOSK_SERVER
"""
import os
import subprocess
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_journey import png, kiosk, check, press, serve  # noqa: E402

SERVER = sys.argv[1]
PASSWORD = "contraseña de prueba 9"


def no_sideways_scrolling(driver, where):
    """Neither the page nor any of its cards scrolls sideways."""
    wide = driver.execute_script(
        "const cards = [...document.querySelectorAll('.tarjeta, li.platillo')]"
        "  .filter(c => c.offsetParent && c.scrollWidth > c.clientWidth + 1)"
        "  .map(c => (c.id || c.className) + ' ' + c.scrollWidth + '>' + c.clientWidth);"
        "if (document.documentElement.scrollWidth > window.innerWidth) cards.push('page');"
        "return cards;")
    check(wide == [], "no sideways scrolling: %s %s" % (where, wide))


def visible_dishes(driver):
    return [li.get_attribute("id") for li in driver.find_elements(By.CSS_SELECTOR, "li.platillo")
            if li.is_displayed()]


def journey(width, height, work):
    data = os.path.join(work, "data-%d" % width)
    subprocess.run([SERVER, "admin", "password", "--data", data], input=PASSWORD.encode() + b"\n",
                   check=True, capture_output=True, timeout=120)
    server, base = serve(data)
    driver = None
    try:
        stored = kiosk(base, {"db_host": "X", "action": "guarda_comanda",
                              "detalles": "TORTA_JAMON|2|62.0||\u00c7"})["pedido"]
        photo = os.path.join(work, "suadero.png")
        with open(photo, "wb") as f:
            f.write(png(1600, 1200, (150, 90, 40)))

        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in ("--headless=new", "--no-sandbox", "--disable-gpu",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--no-first-run",
                     "--user-data-dir=" + os.path.join(work, "profile-%d" % width)):
            options.add_argument(flag)
        driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        driver.set_window_rect(0, 0, width, height)
        inner = driver.execute_script("return window.innerWidth")
        driver.set_window_rect(0, 0, width + (width - inner), height)
        driver.implicitly_wait(10)
        check(driver.execute_script("return window.innerWidth") == width, "%d px wide" % width)

        driver.get(base + "admin")
        driver.find_element(By.ID, "clave").send_keys(PASSWORD)
        press(driver, driver.find_element(By.XPATH, "//button[text()='Entrar']"))
        press(driver, driver.find_element(By.LINK_TEXT, "Menú"))
        no_sideways_scrolling(driver, "the menu page")

        # Find a dish by search and mark it sold out.
        before = len(visible_dishes(driver))
        search = driver.find_element(By.ID, "buscar")
        search.send_keys("pastór")
        check(visible_dishes(driver) == ["platillo-101", "platillo-205"] and before > 30,
              "by name as typed, accents aside: both al Pastor of %d dishes" % before)
        search.clear()
        search.send_keys("tacos_pa")
        check(visible_dishes(driver) == ["platillo-101"], "by code: Tacos al Pastor alone")
        switch = driver.find_element(By.CSS_SELECTOR,
                                     "button[aria-label='Tacos al Pastor (TACOS_PASTOR): agotado'],"
                                     "button[aria-label='Tacos al Pastor: agotado']")
        check(switch.get_attribute("aria-checked") == "false", "its switch reads available")
        press(driver, switch)
        card = driver.find_element(By.ID, "platillo-101")
        check("marcado como agotado" in card.find_element(By.CLASS_NAME, "hecho").text,
              "the confirmation is beside the changed dish")
        top = driver.execute_script("return arguments[0].getBoundingClientRect().top", card)
        check(0 <= top < height, "the page came back to the changed dish (top %d)" % top)
        check(card.find_element(By.CSS_SELECTOR, "button[role='switch']")
              .get_attribute("aria-checked") == "true", "its switch reads sold out")
        no_sideways_scrolling(driver, "after the change")
        articulos = kiosk(base, {"db_host": "X", "action": "consulta_articulos"})["articulos"]
        check(not any(a["articulo"] == "TACOS_PASTOR" for a in articulos),
              "the kiosks no longer offer it")

        # Remove a dish only after confirming.
        press(driver, driver.find_element(By.CSS_SELECTOR, "a[aria-label='Quitar Limonada Natural']"))
        check(driver.find_element(By.TAG_NAME, "h2").text == "¿Quitar Limonada Natural?",
              "Quitar asks first, naming the dish")
        press(driver, driver.find_element(By.LINK_TEXT, "No, volver"))
        articulos = kiosk(base, {"db_host": "X", "action": "consulta_articulos"})["articulos"]
        check(any(a["articulo"] == "LIMONADA" for a in articulos), "going back removes nothing")
        press(driver, driver.find_element(By.CSS_SELECTOR, "a[aria-label='Quitar Limonada Natural']"))
        press(driver, driver.find_element(By.XPATH, "//button[contains(., 'Sí, quitar')]"))
        check("quitado" in driver.find_element(By.CLASS_NAME, "hecho").text, "removed once confirmed")
        articulos = kiosk(base, {"db_host": "X", "action": "consulta_articulos"})["articulos"]
        check(not any(a["articulo"] == "LIMONADA" for a in articulos), "and gone from the menu")

        # Add a dish with its photo and an extra in one form.
        press(driver, driver.find_element(By.LINK_TEXT, "Añadir platillo"))
        no_sideways_scrolling(driver, "the new dish's form")
        driver.find_element(By.ID, "nombre_articulo").send_keys("Tacos de Suadero")
        check(driver.find_element(By.ID, "articulo").get_attribute("value") == "TACOS_DE_SUADERO",
              "a code is proposed from the name")
        Select(driver.find_element(By.ID, "familia")).select_by_visible_text("Tacos")
        driver.find_element(By.ID, "precio").send_keys("48")
        driver.find_element(By.ID, "numero_salsas").send_keys("1")
        driver.find_element(By.NAME, "lleva_extras").click()
        driver.find_element(By.NAME, "ofrece-QUESO_EXTRA").click()
        limit = driver.find_element(By.NAME, "limite-QUESO_EXTRA")
        limit.clear()
        limit.send_keys("3")
        driver.find_element(By.ID, "foto").send_keys(photo)
        press(driver, driver.find_element(By.XPATH, "//button[text()='Guardar']"))
        said = driver.find_element(By.CLASS_NAME, "hecho")
        check("Tacos de Suadero" in said.text and "Foto" in said.text,
              "saved with its photo, confirmed beside it: " + said.text)
        articulos = kiosk(base, {"db_host": "X", "action": "consulta_articulos"})["articulos"]
        nuevo = [a for a in articulos if a["articulo"] == "TACOS_DE_SUADERO"]
        check(len(nuevo) == 1 and nuevo[0]["precio"] == 48.0 and
              nuevo[0]["archivo_imagen"] == "TACOS_DE_SUADERO.jpg", "the kiosks get the new dish")
        extras = kiosk(base, {"db_host": "X", "action": "consulta_extras"})["extras"]
        check([(e["articulo"], e["limite"]) for e in extras
               if e["articulo_platillo"] == nuevo[0]["clave_articulo"]] == [("QUESO_EXTRA", 3)],
              "with its extra and limit")

        # Void an order.
        press(driver, driver.find_element(By.LINK_TEXT, "Pedidos"))
        no_sideways_scrolling(driver, "the list of orders")
        ticket = driver.find_element(By.ID, "pedido-" + stored)
        ticket.find_element(By.TAG_NAME, "summary").click()
        Select(ticket.find_element(By.NAME, "motivo")).select_by_visible_text("No pagó")
        press(driver, ticket.find_element(By.XPATH, ".//button[contains(., 'Anular el pedido')]"))
        ticket = driver.find_element(By.ID, "pedido-" + stored)
        check("anulado" in ticket.get_attribute("class").split() and "No pagó" in ticket.text,
              "the voided order stays in the list, struck through, with its reason")
        check(driver.execute_script(
            "return getComputedStyle(arguments[0].querySelector('table')).textDecorationLine",
            ticket) == "line-through", "its lines are struck through")
        press(driver, driver.find_element(By.LINK_TEXT, "Ventas"))
        press(driver, driver.find_element(By.LINK_TEXT, "Hoy"))
        summary = driver.find_element(By.XPATH, "//h3[text()='Resumen']/following::table[1]").text
        check("Pedidos 0" in summary and "Total $0.00" in summary,
              "it left today's sales")
        check("No pagó" in driver.page_source, "the sales list the void with its reason")
        no_sideways_scrolling(driver, "the sales")
    finally:
        if driver:
            driver.quit()
        server.terminate()
        server.wait(30)


def main():
    work = tempfile.TemporaryDirectory()
    for width, height in ((360, 740), (1280, 800)):
        print("-- at %dx%d" % (width, height))
        journey(width, height, work.name)
    print("owner journey passed")


if __name__ == "__main__":
    main()
