// The kitchen display: open orders as tickets (oldest first) and a column of ready ones, kept live
// by the server's event stream. With a kitchen session (PIN) the cook marks orders ready, hands
// them over, undoes the last changes, brings back orders of the last two hours and marks dishes
// sold out; without one the screen only shows. A new ticket flashes and, when asked, chimes; one
// out of view is announced by a badge. The text size (A−/A+) is kept by each screen.
'use strict';

(() => {
  const DESHACER_MS = 30000; // the server keeps each of a session's changes undoable this long
  const MAX_DESHACER = 20; // and this many of them
  const DESTELLO_MS = 3000; // a new ticket flashes this long
  const ZOOMS = [0.6, 0.7, 0.8, 0.9, 1, 1.1, 1.25, 1.4, 1.6];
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
    cambios: [], // when this screen made each change it can still undo (its clock)
    cargado: false, // the first list has arrived
  };
  const destellos = new Map(); // order id -> end of its flash (this clock)
  const sinVer = new Set(); // new orders whose ticket has not been in view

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

  const numeroDe = (p) => String(typeof p.numero === 'number' ? p.numero : p.pedido);

  function elemento(etiqueta, clase, texto) {
    const e = document.createElement(etiqueta);
    if (clase) e.className = clase;
    if (texto !== undefined) e.textContent = texto;
    return e;
  }

  function linea(l) {
    const li = elemento('li', 'linea');
    const renglon = elemento('div', 'renglon');
    const nombre = elemento('span', 'nombre', l.nombre);
    // "AGOTADO", "RETIRADO": the window tells the customer before taking the payment.
    if (typeof l.aviso === 'string' && l.aviso) {
      nombre.append(' ', elemento('span', 'marca-linea', l.aviso));
      li.classList.add('con-marca');
    }
    renglon.append(elemento('span', 'cantidad', l.cantidad + '×'), nombre);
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

  function boton(clase, texto, accion, pedido) {
    const b = elemento('button', clase, texto);
    b.type = 'button';
    b.dataset.accion = accion;
    b.dataset.pedido = String(pedido);
    return b;
  }

  function ticket(p) {
    const compacto = p.estado === 'listo';
    const t = elemento('article', 'ticket' + (compacto ? ' compacto' : ''));
    t.dataset.pedido = String(p.pedido);
    t.dataset.numero = numeroDe(p);
    t.dataset.estado = p.estado;
    t.setAttribute('aria-label', 'Pedido ' + numeroDe(p));

    const cabeza = elemento('header', 'ticket-cabeza');
    const tiempos = elemento('div', 'tiempos');
    tiempos.append(elemento('span', 'hora', horaIso(p.recibido)), elemento('span', 'espera'));
    cabeza.append(elemento('span', 'numero', numeroDe(p)), tiempos);
    t.append(cabeza);

    const cuerpo = elemento('div', 'cuerpo');
    if (compacto) {
      // A ready order is only its number: what it holds was prepared already.
      if (pantalla.sesion) cuerpo.append(boton('accion entregado', 'Entregado', 'entregado', p.pedido));
      if (cuerpo.childElementCount) t.append(cuerpo);
      return t;
    }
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

    if (pantalla.sesion) cuerpo.append(boton('accion', 'Listo', 'listo', p.pedido));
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
    const hoy = Date.now();
    const elementoDe = (p) => {
      vistos.add(p.pedido);
      const firma = JSON.stringify(p) + (pantalla.sesion ? '+' : '-');
      let d = dibujados.get(p.pedido);
      if (!d || d.firma !== firma) {
        d = { firma, el: ticket(p) };
        dibujados.set(p.pedido, d);
      }
      tiempoDe(d.el, p);
      const fin = destellos.get(p.pedido);
      const nuevo = fin !== undefined && fin > hoy && p.estado === 'recibido';
      if (fin !== undefined && !nuevo) destellos.delete(p.pedido);
      d.el.classList.toggle('nuevo', nuevo);
      if (sinVer.has(p.pedido)) vigia.observe(d.el);
      return d.el;
    };
    coloca($('abiertos'), abiertos.map(elementoDe));
    coloca($('listos'), listos.map(elementoDe));
    for (const n of [...dibujados.keys()]) if (!vistos.has(n)) dibujados.delete(n);
    for (const n of [...sinVer]) if (!vistos.has(n)) sinVer.delete(n);
    muestraNuevos();
    resumen(abiertos);

    $('vacio').hidden = !pantalla.cargado || abiertos.length > 0 || pantalla.mas > 0;
    $('cuenta-abiertos').textContent = String(abiertos.length + pantalla.mas);
    $('cuenta-listos').textContent = String(listos.length);
    $('nombre-listos').textContent = listos.length === 1 ? ' listo' : ' listos';
    $('mas').hidden = pantalla.mas <= 0;
    $('mas').textContent = 'y ' + pantalla.mas + (pantalla.mas === 1 ? ' pedido más' : ' pedidos más');
  }

  // ---- New tickets -----------------------------------------------------------------------------

  // A new ticket counts as seen once most of it has been in view.
  const vigia = new IntersectionObserver((entradas) => {
    for (const e of entradas) {
      if (!e.isIntersecting) continue;
      sinVer.delete(Number(e.target.dataset.pedido));
      vigia.unobserve(e.target);
    }
    muestraNuevos();
  }, { threshold: 0.6 });

  function muestraNuevos() {
    const b = $('nuevos');
    b.hidden = sinVer.size === 0;
    b.textContent = sinVer.size + (sinVer.size === 1 ? ' nuevo ↓' : ' nuevos ↓');
  }

  function llegaNuevo(p) {
    destellos.set(p.pedido, Date.now() + DESTELLO_MS);
    setTimeout(dibuja, DESTELLO_MS + 50);
    sinVer.add(p.pedido);
    timbre();
  }

  function vaANuevos() {
    const primero = [...$('abiertos').children].find((t) => sinVer.has(Number(t.dataset.pedido)));
    if (primero) primero.scrollIntoView({ block: 'nearest', behavior: suave() });
  }

  const suave = () => (matchMedia('(prefers-reduced-motion: reduce)').matches ? 'auto' : 'smooth');

  // ---- Chime -----------------------------------------------------------------------------------

  // A browser plays sound only after a tap on the page: the PIN login or "Sonido" arms it.
  let audio = null;
  let sonido = false;

  function armaAudio() {
    try {
      audio = audio || new AudioContext();
      if (audio.state !== 'running') audio.resume().then(muestraSonido, muestraSonido);
    } catch (e) {
      audio = null;
    }
  }

  function muestraSonido() {
    const activo = sonido && audio !== null && audio.state === 'running';
    $('sonido').setAttribute('aria-pressed', String(sonido));
    $('sonido').textContent = 'Sonido: ' + (activo ? 'sí' : sonido ? 'toque la pantalla' : 'no');
    document.documentElement.dataset.sonido = activo ? 'activo' : 'apagado';
  }

  function ponSonido(si) {
    sonido = si;
    localStorage.setItem('cocina.sonido', si ? '1' : '0');
    if (si) armaAudio();
    muestraSonido();
  }

  /** Two short tones, made here: nothing is downloaded. */
  function timbre() {
    if (!sonido || !audio || audio.state !== 'running') return;
    const t0 = audio.currentTime;
    for (const [frecuencia, desde] of [[880, 0], [1320, 0.18]]) {
      const osc = audio.createOscillator();
      const vol = audio.createGain();
      osc.type = 'sine';
      osc.frequency.value = frecuencia;
      vol.gain.setValueAtTime(0.0001, t0 + desde);
      vol.gain.exponentialRampToValueAtTime(0.4, t0 + desde + 0.02);
      vol.gain.exponentialRampToValueAtTime(0.0001, t0 + desde + 0.35);
      osc.connect(vol).connect(audio.destination);
      osc.start(t0 + desde);
      osc.stop(t0 + desde + 0.4);
    }
    const d = document.documentElement.dataset;
    d.timbres = String((Number(d.timbres) || 0) + 1);
  }

  // ---- Text size -------------------------------------------------------------------------------

  function zoomGuardado() {
    const z = Number(localStorage.getItem('cocina.zoom'));
    return ZOOMS.includes(z) ? z : 1;
  }

  function ponZoom(z) {
    localStorage.setItem('cocina.zoom', String(z));
    document.documentElement.style.setProperty('--zoom', String(z));
    $('zoom-menos').disabled = z === ZOOMS[0];
    $('zoom-mas').disabled = z === ZOOMS[ZOOMS.length - 1];
  }

  function cambiaZoom(paso) {
    const i = ZOOMS.indexOf(zoomGuardado());
    ponZoom(ZOOMS[Math.max(0, Math.min(ZOOMS.length - 1, i + paso))]);
  }

  // ---- All-day counts --------------------------------------------------------------------------

  /** Units of each dish and extra across the orders in preparation, most first. */
  function resumen(abiertos) {
    if ($('resumen').hidden) return;
    const cuenta = new Map();
    const suma = (nombre, n) => cuenta.set(nombre, (cuenta.get(nombre) || 0) + n);
    for (const p of abiertos) {
      for (const l of p.lineas || []) {
        suma(l.nombre, Number(l.cantidad) || 0);
        for (const x of l.extras || []) suma(x.nombre, Number(x.cantidad) || 0);
      }
    }
    const filas = [...cuenta].sort((a, b) => (b[1] - a[1]) || a[0].localeCompare(b[0], 'es'));
    const lista = $('resumen-lista');
    lista.replaceChildren(...filas.map(([nombre, n]) => {
      const li = elemento('li', 'cuenta-platillo');
      li.dataset.nombre = nombre;
      li.dataset.unidades = String(n);
      li.append(elemento('span', 'nombre-platillo', nombre + ' '),
                elemento('span', 'unidades', '×' + n));
      return li;
    }));
    if (!filas.length) lista.append(elemento('li', 'nada', 'Nada por preparar'));
    $('resumen-mas').hidden = pantalla.mas <= 0;
    $('resumen-mas').textContent = 'Sin contar ' + pantalla.mas +
      (pantalla.mas === 1 ? ' pedido que no cabe en la pantalla.' : ' pedidos que no caben en la pantalla.');
  }

  function alternaResumen() {
    const ver = $('resumen').hidden;
    $('resumen').hidden = !ver;
    $('resumen-boton').setAttribute('aria-pressed', String(ver));
    localStorage.setItem('cocina.resumen', ver ? '1' : '0');
    dibuja();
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
      if (p.estado === 'recibido' && p.listo === null && pantalla.cargado) llegaNuevo(p);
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
    $('recuperar').hidden = !pantalla.sesion;
    $('agotados').hidden = !pantalla.sesion;
    if (!pantalla.sesion) pantalla.cambios = [];
    actualizaDeshacer();
    dibuja();
  }

  // The server undoes a session's changes newest first, each within DESHACER_MS: the button is
  // enabled while the newest this screen made is still within it.
  let finDeshacer = null;
  function actualizaDeshacer() {
    const ultimo = pantalla.cambios[pantalla.cambios.length - 1];
    const queda = ultimo === undefined ? 0 : ultimo + DESHACER_MS - Date.now();
    if (queda <= 0) pantalla.cambios = [];
    $('deshacer').disabled = !pantalla.sesion || queda <= 0;
    clearTimeout(finDeshacer);
    if (queda > 0) finDeshacer = setTimeout(actualizaDeshacer, queda + 50);
  }

  function anotaCambio() {
    pantalla.cambios.push(Date.now());
    if (pantalla.cambios.length > MAX_DESHACER) pantalla.cambios.shift();
    actualizaDeshacer();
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

  /** A change with the session: the form's fields, or none. */
  function conSesion(ruta, campos) {
    const cabeceras = { 'X-CSRF-Token': pantalla.csrf };
    let cuerpo;
    if (campos !== undefined) {
      cabeceras['Content-Type'] = 'application/x-www-form-urlencoded';
      cuerpo = new URLSearchParams(campos).toString();
    }
    return envia(ruta, cuerpo, cabeceras);
  }

  /** What an answer that is not 200 means for the screen. */
  function rechazo(r) {
    const error = r.datos && r.datos.error;
    if (r.estado === 401) sesionTerminada(error);
    else if (r.estado === 403) {
      aviso(error || 'La sesión no es válida; inténtelo de nuevo');
      compruebaSesion();
    } else aviso(error || 'El servidor no aceptó el cambio (' + r.estado + ')');
  }

  /** Listo, Entregado, Deshacer or a recall; the answer's order is applied like the event that
   *  follows. */
  async function cambia(ruta, pedido, hacia) {
    const campos = pedido === undefined ? undefined : { pedido: String(pedido) };
    if (hacia) campos.hacia = hacia;
    let r;
    try {
      r = await conSesion(ruta, campos);
    } catch (e) {
      aviso('Sin conexión con el servidor');
      return null;
    }
    if (r.estado === 200) {
      aplica(r.datos);
      return true;
    }
    rechazo(r);
    return r.estado === 409 ? false : null;
  }

  async function marca(boton) {
    boton.disabled = true;
    const hecho = await cambia('/cocina/' + boton.dataset.accion, Number(boton.dataset.pedido));
    if (hecho) anotaCambio();
    if (boton.isConnected) boton.disabled = false;
  }

  async function deshace() {
    const boton = $('deshacer');
    boton.disabled = true;
    const hecho = await cambia('/cocina/deshacer');
    // Undone, or refused as changed meanwhile: that change is gone from the server's list.
    if (hecho !== null) pantalla.cambios.pop();
    actualizaDeshacer();
  }

  // ---- Recall ----------------------------------------------------------------------------------

  const ESTADOS = { listo: 'listo', entregado: 'entregado' };

  async function llenaRecientes() {
    let datos;
    try {
      const r = await fetch('/cocina/recientes', { cache: 'no-store' });
      datos = await r.json();
      if (!r.ok) throw new Error(datos && datos.error);
    } catch (e) {
      aviso('No se pudieron leer los pedidos recientes');
      return;
    }
    const lista = $('recientes-lista');
    lista.replaceChildren(...(datos.pedidos || []).map((p) => {
      const li = elemento('li', 'reciente');
      li.dataset.pedido = String(p.pedido);
      li.dataset.numero = numeroDe(p);
      const quien = elemento('span', 'quien');
      const cuando = p.estado === 'entregado' ? p.entregado : p.listo;
      quien.append(elemento('strong', '', numeroDe(p)),
                   ' · ' + ESTADOS[p.estado] + ' ' + (cuando ? horaIso(cuando) : ''));
      li.append(quien, boton('', 'En preparación', 'recibido', p.pedido));
      if (p.estado === 'entregado') li.append(boton('', 'Listo', 'listo', p.pedido));
      return li;
    }));
    $('recientes-vacio').hidden = lista.childElementCount > 0;
  }

  async function abreRecientes() {
    $('recientes-lista').replaceChildren();
    $('recientes-vacio').hidden = true;
    $('recientes').showModal();
    await llenaRecientes();
  }

  async function recupera(boton) {
    boton.disabled = true;
    const hecho = await cambia('/cocina/recupera', Number(boton.dataset.pedido),
                               boton.dataset.accion);
    if (hecho) {
      anotaCambio();
      aviso('Pedido ' + boton.closest('li').dataset.numero + ': ' +
            (boton.dataset.accion === 'listo' ? 'listo otra vez' : 'en preparación otra vez'));
    }
    await llenaRecientes();
  }

  // ---- Sold out --------------------------------------------------------------------------------

  async function llenaPlatillos() {
    let datos;
    try {
      const r = await fetch('/cocina/platillos', { cache: 'no-store' });
      datos = await r.json();
    } catch (e) {
      aviso('No se pudo leer el menú');
      return;
    }
    $('platillos-lista').replaceChildren(...(datos.platillos || []).map((a) => {
      const li = elemento('li', 'platillo' + (a.disponible ? '' : ' agotado'));
      li.dataset.articulo = a.articulo;
      const quien = elemento('span', 'quien', a.nombre);
      if (!a.disponible) quien.append(' ', elemento('span', 'marca-linea', 'AGOTADO'));
      const b = elemento('button', a.disponible ? 'agotar' : 'reponer',
                         a.disponible ? 'Agotado' : 'Disponible');
      b.type = 'button';
      b.dataset.articulo = a.articulo;
      b.dataset.disponible = a.disponible ? '0' : '1';
      li.append(quien, b);
      return li;
    }));
  }

  async function agota(b) {
    b.disabled = true;
    let r;
    try {
      r = await conSesion('/cocina/agotado', { articulo: b.dataset.articulo,
                                               disponible: b.dataset.disponible });
    } catch (e) {
      aviso('Sin conexión con el servidor');
      b.disabled = false;
      return;
    }
    if (r.estado === 200) {
      aviso(r.datos.nombre + (r.datos.disponible ? ': disponible otra vez' : ': agotado'));
      await llenaPlatillos();
    } else {
      rechazo(r);
      if (r.estado === 401) $('platillos').close();
      b.disabled = false;
    }
  }

  async function sale() {
    try {
      await envia('/cocina/salir', undefined, { 'X-CSRF-Token': pantalla.csrf });
    } catch (e) {
      // the session is dropped here anyway
    }
    pantalla.sesion = false;
    pantalla.csrf = '';
    pantalla.cambios = [];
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
    // This tap may start sound: the chime is on after the login unless this screen turned it off.
    if (localStorage.getItem('cocina.sonido') !== '0') ponSonido(true);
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
      pantalla.cambios = [];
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
    $('nuevos').addEventListener('click', vaANuevos);
    $('zoom-menos').addEventListener('click', () => cambiaZoom(-1));
    $('zoom-mas').addEventListener('click', () => cambiaZoom(1));
    $('sonido').addEventListener('click', () => ponSonido(!sonido));
    $('resumen-boton').addEventListener('click', alternaResumen);
    $('recuperar').addEventListener('click', abreRecientes);
    $('recientes-cerrar').addEventListener('click', () => $('recientes').close());
    $('recientes-lista').addEventListener('click', (ev) => {
      const b = ev.target.closest('button[data-accion]');
      if (b && !b.disabled) recupera(b);
    });
    $('agotados').addEventListener('click', () => {
      $('platillos').showModal();
      llenaPlatillos();
    });
    $('platillos-cerrar').addEventListener('click', () => $('platillos').close());
    $('platillos-lista').addEventListener('click', (ev) => {
      const b = ev.target.closest('button[data-articulo]');
      if (b && !b.disabled) agota(b);
    });
    // A sound asked for earlier waits for the first tap on this page.
    sonido = localStorage.getItem('cocina.sonido') === '1';
    document.addEventListener('pointerdown', () => { if (sonido) armaAudio(); }, { once: true });
    muestraSonido();
    ponZoom(zoomGuardado());
    if (localStorage.getItem('cocina.resumen') === '1') alternaResumen();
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
