// The kitchen display: open orders as tickets (oldest first) and a column of ready ones, kept live
// by the server's event stream. With a kitchen session (PIN) the cook marks orders ready, hands
// them over and undoes the last change; without one the screen only shows.
'use strict';

(() => {
  const DESHACER_MS = 30000; // the server keeps a session's change undoable this long
  const REINTENTO_MS = 2000; // a closed event stream is opened again after this
  const TIEMPOS_MS = 2000; // waiting times and the clock are redrawn this often

  const $ = (id) => document.getElementById(id);

  const pantalla = {
    pedidos: new Map(), // order number -> the order as the server last described it
    limites: { ambar: 5, rojo: 10 },
    mas: 0, // open orders the server left out of the list
    desfase: 0, // the server's clock minus this one, in ms
    zona: null, // the server's offset from UTC, in minutes
    sesion: false,
    csrf: '',
    ultimoCambio: 0, // when this screen last marked an order (its clock)
    cargado: false, // the first list has arrived
  };

  // ---- Formats ---------------------------------------------------------------------------------

  /** Cents as "$1,234.50". */
  function dinero(centavos) {
    const negativo = centavos < 0;
    const magnitud = Math.abs(Math.trunc(centavos));
    const entero = String(Math.floor(magnitud / 100)).replace(/\B(?=(\d{3})+(?!\d))/g, ',');
    const resto = String(magnitud % 100).padStart(2, '0');
    return (negativo ? '-' : '') + '$' + entero + '.' + resto;
  }

  /** Minutes east of UTC written at the end of an ISO 8601 time, or null. A time in UTC ("Z")
   *  says nothing of the restaurant's clock: it is read on this screen's own. */
  function zonaDe(iso) {
    const m = /([+-])(\d{2}):?(\d{2})$/.exec(iso || '');
    if (!m) return null;
    const minutos = Number(m[2]) * 60 + Number(m[3]);
    return m[1] === '-' ? -minutos : minutos;
  }

  const dos = (n) => String(n).padStart(2, '0');

  /** HH:MM of an instant, on the wall clock of the given offset (the server's by default). */
  function horaDe(ms, zona) {
    const z = zona ?? pantalla.zona;
    if (z === null || z === undefined) {
      const d = new Date(ms);
      return dos(d.getHours()) + ':' + dos(d.getMinutes());
    }
    const d = new Date(ms + z * 60000);
    return dos(d.getUTCHours()) + ':' + dos(d.getUTCMinutes());
  }

  const horaIso = (iso) => horaDe(Date.parse(iso), zonaDe(iso));
  const ahora = () => Date.now() + pantalla.desfase;

  function minutosDesde(iso) {
    const t = Date.parse(iso);
    return Number.isFinite(t) ? Math.max(0, Math.floor((ahora() - t) / 60000)) : 0;
  }

  // ---- Tickets ---------------------------------------------------------------------------------

  function elemento(etiqueta, clase, texto) {
    const e = document.createElement(etiqueta);
    if (clase) e.className = clase;
    if (texto !== undefined) e.textContent = texto;
    return e;
  }

  function linea(l) {
    const li = elemento('li', 'linea');
    const renglon = elemento('div', 'renglon');
    renglon.append(elemento('span', 'cantidad', l.cantidad + '×'),
                   elemento('span', 'nombre', l.nombre));
    const importe = elemento('span', 'importe', dinero(l.importe));
    importe.dataset.centavos = String(l.importe);
    renglon.append(importe);
    li.append(renglon);
    if (l.importeKiosco !== undefined && l.importeKiosco !== l.importe)
      li.append(elemento('span', 'kiosco', 'kiosco ' + dinero(l.importeKiosco)));
    if (l.salsas) li.append(elemento('div', 'salsas', l.salsas));
    if (Array.isArray(l.extras) && l.extras.length) {
      const extras = elemento('ul', 'extras');
      for (const e of l.extras) {
        const x = elemento('li', 'extra', '+' + e.cantidad + ' ' + e.nombre);
        if (e.salsas) x.append(elemento('span', 'salsas', ' · ' + e.salsas));
        extras.append(x);
      }
      li.append(extras);
    }
    return li;
  }

  function ticket(p) {
    const t = elemento('article', 'ticket');
    t.dataset.pedido = String(p.pedido);
    t.dataset.estado = p.estado;
    t.setAttribute('aria-label', 'Pedido ' + p.pedido);

    const cabeza = elemento('header', 'ticket-cabeza');
    const tiempos = elemento('div', 'tiempos');
    tiempos.append(elemento('span', 'hora', horaIso(p.recibido)), elemento('span', 'espera'));
    cabeza.append(elemento('span', 'numero', String(p.pedido)), tiempos);
    t.append(cabeza);

    const cuerpo = elemento('div', 'cuerpo');
    if (p.terminal) cuerpo.append(elemento('div', 'terminal', p.terminal));
    if (p.totalKiosco !== undefined && p.totalKiosco !== p.total) {
      const aviso = elemento('div', 'diferencia', 'Precio distinto al del kiosco: cobrar ' +
                             dinero(p.total) + ' (el kiosco mostró ' + dinero(p.totalKiosco) + ')');
      aviso.setAttribute('role', 'note');
      cuerpo.append(aviso);
    }
    const lineas = elemento('ul', 'lineas');
    for (const l of p.lineas || []) lineas.append(linea(l));
    cuerpo.append(lineas);
    const total = elemento('div', 'total');
    const cifra = elemento('span', 'importe-total', dinero(p.total));
    cifra.dataset.centavos = String(p.total);
    total.append(elemento('span', '', 'Total'), cifra);
    cuerpo.append(total);

    if (pantalla.sesion) {
      const listo = p.estado === 'recibido';
      const boton = elemento('button', 'accion' + (listo ? '' : ' entregado'),
                             listo ? 'Listo' : 'Entregado');
      boton.type = 'button';
      boton.dataset.accion = listo ? 'listo' : 'entregado';
      boton.dataset.pedido = String(p.pedido);
      cuerpo.append(boton);
    }
    t.append(cuerpo);
    return t;
  }

  /** Waiting time and colour of one ticket, from the server's clock. */
  function tiempoDe(t, p) {
    const espera = t.querySelector('.espera');
    let clase = '';
    if (p.estado === 'listo') {
      espera.textContent = p.listo ? 'listo hace ' + minutosDesde(p.listo) + ' min' : 'listo';
      clase = 'listo';
    } else {
      const transcurrido = ahora() - Date.parse(p.recibido);
      espera.textContent = 'hace ' + minutosDesde(p.recibido) + ' min';
      if (transcurrido >= pantalla.limites.rojo * 60000) clase = 'rojo';
      else if (transcurrido >= pantalla.limites.ambar * 60000) clase = 'ambar';
    }
    for (const c of ['listo', 'ambar', 'rojo']) t.classList.toggle(c, c === clase);
  }

  // ---- Drawing ---------------------------------------------------------------------------------

  const dibujados = new Map(); // order number -> {firma, el}

  function porLlegada(a, b) {
    return (Date.parse(a.recibido) - Date.parse(b.recibido)) || (a.pedido - b.pedido);
  }
  function porListo(a, b) {
    return (Date.parse(a.listo || a.recibido) - Date.parse(b.listo || b.recibido)) ||
           (a.pedido - b.pedido);
  }

  /** Puts exactly `elementos`, in order, in `contenedor`, moving only what must move. */
  function coloca(contenedor, elementos) {
    elementos.forEach((el, i) => {
      if (contenedor.children[i] !== el) contenedor.insertBefore(el, contenedor.children[i] || null);
    });
    while (contenedor.children.length > elementos.length) contenedor.lastElementChild.remove();
  }

  function dibuja() {
    const abiertos = [];
    const listos = [];
    for (const p of pantalla.pedidos.values()) (p.estado === 'listo' ? listos : abiertos).push(p);
    abiertos.sort(porLlegada);
    listos.sort(porListo);

    const vistos = new Set();
    const elementoDe = (p) => {
      vistos.add(p.pedido);
      const firma = JSON.stringify(p) + (pantalla.sesion ? '+' : '-');
      let d = dibujados.get(p.pedido);
      if (!d || d.firma !== firma) {
        d = { firma, el: ticket(p) };
        dibujados.set(p.pedido, d);
      }
      tiempoDe(d.el, p);
      return d.el;
    };
    coloca($('abiertos'), abiertos.map(elementoDe));
    coloca($('listos'), listos.map(elementoDe));
    for (const n of [...dibujados.keys()]) if (!vistos.has(n)) dibujados.delete(n);

    $('vacio').hidden = !pantalla.cargado || abiertos.length > 0 || pantalla.mas > 0;
    $('cuenta-abiertos').textContent = String(abiertos.length + pantalla.mas);
    $('cuenta-listos').textContent = String(listos.length);
    $('nombre-listos').textContent = listos.length === 1 ? ' listo' : ' listos';
    $('mas').hidden = pantalla.mas <= 0;
    $('mas').textContent = 'y ' + pantalla.mas + (pantalla.mas === 1 ? ' pedido más' : ' pedidos más');
  }

  function tiempos() {
    $('reloj').textContent = horaDe(ahora());
    for (const [n, d] of dibujados) {
      const p = pantalla.pedidos.get(n);
      if (p) tiempoDe(d.el, p);
    }
  }

  // ---- State from the server -------------------------------------------------------------------

  let recarga = null;
  /** Asks again for the whole list: the server left some open orders out and the list moved. */
  function pideEstado() {
    if (recarga) return;
    recarga = setTimeout(async () => {
      try {
        const r = await fetch('/cocina/estado', { cache: 'no-store' });
        if (r.ok) aplicaEstado(await r.json());
      } catch (e) {
        // the event stream's reconnection brings a fresh list
      } finally {
        recarga = null;
      }
    }, 300);
  }

  function aplicaEstado(e) {
    const t = Date.parse(e.ahora);
    if (Number.isFinite(t)) {
      pantalla.desfase = t - Date.now();
      pantalla.zona = zonaDe(e.ahora);
    }
    if (e.limites) pantalla.limites = e.limites;
    pantalla.mas = Number(e.mas) || 0;
    pantalla.cargado = true;
    pantalla.pedidos = new Map();
    for (const p of e.pedidos || []) if (p.estado !== 'entregado') pantalla.pedidos.set(p.pedido, p);
    dibuja();
    tiempos();
  }

  /** One order as it is now; the same description twice changes nothing. */
  function aplica(p) {
    if (!p || typeof p.pedido !== 'number') return;
    const antes = pantalla.pedidos.get(p.pedido);
    if (p.estado === 'entregado') {
      if (!antes) return;
      pantalla.pedidos.delete(p.pedido);
      if (antes.estado === 'recibido' && pantalla.mas > 0) pideEstado();
    } else if (antes) {
      if (JSON.stringify(antes) === JSON.stringify(p)) return;
      pantalla.pedidos.set(p.pedido, p);
      if (antes.estado === 'recibido' && p.estado !== 'recibido' && pantalla.mas > 0) pideEstado();
    } else if (pantalla.mas > 0) {
      // Beyond the server's list: a new order is counted; any other change reshuffles it.
      if (p.estado === 'recibido' && p.listo === null) pantalla.mas += 1;
      else pideEstado();
    } else {
      pantalla.pedidos.set(p.pedido, p);
    }
    dibuja();
  }

  // ---- Connection ------------------------------------------------------------------------------

  let fuente = null;
  let caido = false;
  let espera = null;

  // The page's <html> carries the stream's state (data-conexion) for styles and checks.
  function sinConexion() {
    caido = true;
    $('sin-conexion').hidden = false;
    document.documentElement.dataset.conexion = 'perdida';
  }

  function conectado() {
    $('sin-conexion').hidden = true;
    document.documentElement.dataset.conexion = 'abierta';
    if (caido) {
      caido = false;
      compruebaSesion(); // the server may have restarted
    }
  }

  function conecta() {
    fuente = new EventSource('/events');
    const lee = (manejo) => (ev) => {
      conectado();
      let datos;
      try {
        datos = JSON.parse(ev.data);
      } catch (e) {
        return;
      }
      if (datos && typeof datos === 'object') manejo(datos);
    };
    fuente.addEventListener('estado', lee(aplicaEstado));
    fuente.addEventListener('pedido', lee(aplica));
    fuente.addEventListener('menu', lee(() => aviso('El menú cambió')));
    fuente.addEventListener('error', () => {
      sinConexion();
      if (fuente.readyState === EventSource.CLOSED) {
        fuente.close();
        clearTimeout(espera);
        espera = setTimeout(conecta, REINTENTO_MS);
      }
    });
  }

  // ---- Session and changes ---------------------------------------------------------------------

  function muestraSesion() {
    $('entrar').hidden = pantalla.sesion;
    $('salir').hidden = !pantalla.sesion;
    $('deshacer').hidden = !pantalla.sesion;
    actualizaDeshacer();
    dibuja();
  }

  let finDeshacer = null;
  function actualizaDeshacer() {
    const queda = pantalla.ultimoCambio + DESHACER_MS - Date.now();
    $('deshacer').disabled = !pantalla.sesion || queda <= 0;
    clearTimeout(finDeshacer);
    if (queda > 0) finDeshacer = setTimeout(actualizaDeshacer, queda + 50);
  }

  async function compruebaSesion() {
    try {
      const r = await fetch('/cocina/sesion', { cache: 'no-store' });
      const s = await r.json();
      pantalla.sesion = s.sesion === true;
      pantalla.csrf = pantalla.sesion ? String(s.csrf || '') : '';
    } catch (e) {
      return; // unknown: left as it was
    }
    muestraSesion();
  }

  async function envia(ruta, cuerpo, cabeceras) {
    const r = await fetch(ruta, {
      method: 'POST',
      headers: cabeceras,
      body: cuerpo,
      credentials: 'same-origin',
      cache: 'no-store',
    });
    let datos = null;
    try {
      datos = await r.json();
    } catch (e) {
      datos = null;
    }
    return { estado: r.status, datos };
  }

  function sesionTerminada(texto) {
    pantalla.sesion = false;
    pantalla.csrf = '';
    muestraSesion();
    aviso(texto || 'La sesión de cocina terminó');
  }

  /** Listo, Entregado or Deshacer; the answer's order is applied like the event that follows. */
  async function cambia(ruta, pedido) {
    const cabeceras = { 'X-CSRF-Token': pantalla.csrf };
    let cuerpo;
    if (pedido !== undefined) {
      cabeceras['Content-Type'] = 'application/x-www-form-urlencoded';
      cuerpo = new URLSearchParams({ pedido: String(pedido) }).toString();
    }
    let r;
    try {
      r = await envia(ruta, cuerpo, cabeceras);
    } catch (e) {
      aviso('Sin conexión con el servidor');
      return false;
    }
    const error = r.datos && r.datos.error;
    if (r.estado === 200) {
      aplica(r.datos);
      return true;
    }
    if (r.estado === 401) sesionTerminada(error);
    else if (r.estado === 403) {
      aviso(error || 'La sesión no es válida; inténtelo de nuevo');
      compruebaSesion();
    } else aviso(error || 'El servidor no aceptó el cambio (' + r.estado + ')');
    return false;
  }

  async function marca(boton) {
    boton.disabled = true;
    const hecho = await cambia('/cocina/' + boton.dataset.accion, Number(boton.dataset.pedido));
    if (hecho) {
      pantalla.ultimoCambio = Date.now();
      actualizaDeshacer();
    }
    if (boton.isConnected) boton.disabled = false;
  }

  async function deshace() {
    const boton = $('deshacer');
    boton.disabled = true;
    const hecho = await cambia('/cocina/deshacer');
    if (!hecho) pantalla.ultimoCambio = 0;
    actualizaDeshacer();
  }

  async function sale() {
    try {
      await envia('/cocina/salir', undefined, { 'X-CSRF-Token': pantalla.csrf });
    } catch (e) {
      // the session is dropped here anyway
    }
    pantalla.sesion = false;
    pantalla.csrf = '';
    pantalla.ultimoCambio = 0;
    muestraSesion();
  }

  // ---- PIN pad ---------------------------------------------------------------------------------

  const PIN_MIN = 4;
  const PIN_MAX = 8;
  let pin = '';
  let comprobando = false;

  function muestraPin() {
    $('pin-puntos').textContent = '•'.repeat(pin.length);
    $('pin-entrar').disabled = comprobando || pin.length < PIN_MIN;
    $('pin-entrar').textContent = comprobando ? 'Comprobando…' : 'Entrar';
  }

  function abrePin() {
    pin = '';
    $('pin-error').textContent = '';
    muestraPin();
    $('pin').showModal();
  }

  function teclea(digito) {
    if (comprobando || pin.length >= PIN_MAX) return;
    pin += digito;
    $('pin-error').textContent = '';
    muestraPin();
  }

  function borra() {
    if (comprobando) return;
    pin = pin.slice(0, -1);
    muestraPin();
  }

  async function entra() {
    if (comprobando || pin.length < PIN_MIN) return;
    comprobando = true;
    muestraPin();
    let r = null;
    try {
      r = await envia('/cocina/entrar', new URLSearchParams({ pin }).toString(),
                      { 'Content-Type': 'application/x-www-form-urlencoded' });
    } catch (e) {
      r = null;
    }
    comprobando = false;
    pin = '';
    if (r && r.estado === 200 && r.datos && r.datos.csrf) {
      pantalla.sesion = true;
      pantalla.csrf = String(r.datos.csrf);
      pantalla.ultimoCambio = 0;
      $('pin').close();
      muestraSesion();
    } else if (!r) {
      $('pin-error').textContent = 'Sin conexión con el servidor';
    } else {
      $('pin-error').textContent = (r.datos && r.datos.error) ||
        (r.estado === 429 ? 'Espere un momento e inténtelo de nuevo' : 'No se pudo entrar');
    }
    muestraPin();
  }

  // ---- Notices ---------------------------------------------------------------------------------

  let finAviso = null;
  function aviso(texto) {
    const a = $('aviso');
    a.textContent = texto;
    a.hidden = false;
    clearTimeout(finAviso);
    finAviso = setTimeout(() => { a.hidden = true; }, 5000);
  }

  // ---- Start -----------------------------------------------------------------------------------

  function inicia() {
    document.querySelector('.areas').addEventListener('click', (ev) => {
      const boton = ev.target.closest('button.accion');
      if (boton && !boton.disabled && pantalla.sesion) marca(boton);
    });
    $('deshacer').addEventListener('click', deshace);
    $('salir').addEventListener('click', sale);
    $('entrar').addEventListener('click', abrePin);

    $('pin').querySelector('.teclado').addEventListener('click', (ev) => {
      const tecla = ev.target.closest('button[data-digito]');
      if (tecla) teclea(tecla.dataset.digito);
    });
    $('pin-borrar').addEventListener('click', borra);
    $('pin-cancelar').addEventListener('click', () => $('pin').close());
    $('pin-form').addEventListener('submit', (ev) => {
      ev.preventDefault();
      entra();
    });
    $('pin').addEventListener('keydown', (ev) => {
      if (/^[0-9]$/.test(ev.key)) {
        teclea(ev.key);
        ev.preventDefault();
      } else if (ev.key === 'Backspace') {
        borra();
        ev.preventDefault();
      }
    });

    // Until the first list arrives the page says nothing false; a stream that does not open
    // soon is reported like a lost one.
    setTimeout(() => { if (!fuente || fuente.readyState !== EventSource.OPEN) sinConexion(); },
               3000);
    setInterval(tiempos, TIEMPOS_MS);
    tiempos();
    compruebaSesion();
    conecta();
  }

  inicia();
})();
