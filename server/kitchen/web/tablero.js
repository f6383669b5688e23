// The pickup board: numbers of the orders in preparation and of those ready to collect, kept live
// by the server's event stream. A number that becomes ready flashes for a few seconds; it leaves
// when handed over, or 15 minutes after it became ready.
'use strict';

(() => {
  const VIGENCIA_MS = 15 * 60000; // a ready number stays up this long at most
  const DESTELLO_MS = 8000; // how long a newly ready number is highlighted
  const REINTENTO_MS = 2000; // a closed event stream is opened again after this
  const REPASO_MS = 5000; // expired numbers are looked for this often

  const $ = (id) => document.getElementById(id);

  const tablero = {
    pedidos: new Map(), // order number -> {pedido, estado, listo, orden}
    mas: 0, // orders in preparation the server left out
    desfase: 0, // the server's clock minus this one, in ms
    cargado: false, // a first list has arrived: later ready numbers are news
  };
  const destellos = new Map(); // order number -> end of its highlight (this clock)
  let siguiente = 0; // arrival order of numbers not in a list

  const ahora = () => Date.now() + tablero.desfase;

  function vencido(p) {
    if (p.estado !== 'listo' || !p.listo) return false;
    const t = Date.parse(p.listo);
    return Number.isFinite(t) && ahora() - t >= VIGENCIA_MS;
  }

  function destella(n) {
    destellos.set(n, Date.now() + DESTELLO_MS);
    setTimeout(dibuja, DESTELLO_MS + 50);
  }

  // ---- Drawing ---------------------------------------------------------------------------------

  const dibujados = new Map(); // order number -> <li>

  function coloca(contenedor, elementos) {
    elementos.forEach((el, i) => {
      if (contenedor.children[i] !== el) contenedor.insertBefore(el, contenedor.children[i] || null);
    });
    while (contenedor.children.length > elementos.length) contenedor.lastElementChild.remove();
  }

  /** Hides the numbers that do not fit (the last ones) and says how many are not shown. */
  function recorta(lista, nota, fuera) {
    const items = [...lista.children];
    for (const i of items) i.hidden = false;
    let ocultos = 0;
    nota.hidden = fuera <= 0;
    if (lista.scrollHeight > lista.clientHeight + 1) {
      nota.hidden = false;
      for (let i = items.length - 1; i >= 0 && lista.scrollHeight > lista.clientHeight + 1; i--) {
        items[i].hidden = true;
        ocultos += 1;
      }
    }
    const total = ocultos + fuera;
    nota.textContent = 'y ' + total + ' más';
    nota.hidden = total <= 0;
  }

  function dibuja() {
    const preparacion = [];
    const listos = [];
    for (const p of tablero.pedidos.values()) {
      if (vencido(p)) tablero.pedidos.delete(p.pedido);
      else (p.estado === 'listo' ? listos : preparacion).push(p);
    }
    preparacion.sort((a, b) => a.orden - b.orden);
    // Newest ready first: the number just called is at the top, the oldest drop off the end.
    listos.sort((a, b) => (Date.parse(b.listo) - Date.parse(a.listo)) || (b.orden - a.orden));

    const vistos = new Set();
    const hoy = Date.now();
    const elementoDe = (p) => {
      vistos.add(p.pedido);
      let li = dibujados.get(p.pedido);
      if (!li) {
        li = document.createElement('li');
        li.className = 'numero';
        li.textContent = String(p.pedido);
        li.dataset.pedido = String(p.pedido);
        dibujados.set(p.pedido, li);
      }
      const fin = destellos.get(p.pedido);
      const nuevo = p.estado === 'listo' && fin !== undefined && fin > hoy;
      if (fin !== undefined && !nuevo) destellos.delete(p.pedido);
      li.classList.toggle('nuevo', nuevo);
      return li;
    };
    coloca($('preparacion'), preparacion.map(elementoDe));
    coloca($('listos'), listos.map(elementoDe));
    for (const n of [...dibujados.keys()]) if (!vistos.has(n)) dibujados.delete(n);

    recorta($('preparacion'), $('mas-preparacion'), tablero.mas);
    recorta($('listos'), $('mas-listos'), 0);
  }

  // ---- State from the server -------------------------------------------------------------------

  let recarga = null;
  function pideEstado() {
    if (recarga) return;
    recarga = setTimeout(async () => {
      try {
        const r = await fetch('/cocina/estado?vista=tablero', { cache: 'no-store' });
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
    if (Number.isFinite(t)) tablero.desfase = t - Date.now();
    tablero.mas = Number(e.mas) || 0;
    const antes = tablero.pedidos;
    tablero.pedidos = new Map();
    for (const p of e.pedidos || []) {
      if (p.estado !== 'recibido' && p.estado !== 'listo') continue;
      const previo = antes.get(p.pedido);
      // Ready while this board was away (or reconnecting): called out like any other.
      if (tablero.cargado && p.estado === 'listo' && (!previo || previo.estado !== 'listo'))
        destella(p.pedido);
      tablero.pedidos.set(p.pedido, { ...p, orden: siguiente++ });
    }
    tablero.cargado = true;
    dibuja();
  }

  /** One order as it is now; the same description twice changes nothing. */
  function aplica(p) {
    if (!p || typeof p.pedido !== 'number') return;
    const antes = tablero.pedidos.get(p.pedido);
    if (p.estado === 'entregado' || (p.estado !== 'recibido' && p.estado !== 'listo')) {
      if (!antes) return;
      tablero.pedidos.delete(p.pedido);
      if (antes.estado === 'recibido' && tablero.mas > 0) pideEstado();
    } else if (antes) {
      if (antes.estado === p.estado && antes.listo === p.listo) return;
      tablero.pedidos.set(p.pedido, { ...p, orden: antes.orden });
      if (p.estado === 'listo' && antes.estado !== 'listo') destella(p.pedido);
      if (antes.estado === 'recibido' && p.estado !== 'recibido' && tablero.mas > 0) pideEstado();
    } else if (tablero.mas > 0 && p.estado === 'recibido') {
      tablero.mas += 1; // beyond the server's list, like the orders before it
    } else {
      if (vencido(p)) return;
      tablero.pedidos.set(p.pedido, { ...p, orden: siguiente++ });
      if (p.estado === 'listo') destella(p.pedido);
      if (tablero.mas > 0) pideEstado();
    }
    dibuja();
  }

  // ---- Connection ------------------------------------------------------------------------------

  let fuente = null;
  let espera = null;

  // The page's <html> carries the stream's state (data-conexion) for styles and checks.
  function sinConexion() {
    const aviso = $('sin-conexion');
    document.documentElement.dataset.conexion = 'perdida';
    if (!aviso.hidden) return;
    aviso.hidden = false;
    dibuja(); // the banner takes room from the numbers
  }

  function conectado() {
    const aviso = $('sin-conexion');
    document.documentElement.dataset.conexion = 'abierta';
    if (aviso.hidden) return;
    aviso.hidden = true;
    dibuja(); // the room goes back to the numbers
  }

  function conecta() {
    fuente = new EventSource('/events?vista=tablero');
    const lee = (manejo) => (ev) => {
      conectado();
      let datos = null;
      try {
        datos = JSON.parse(ev.data);
      } catch (e) {
        return; // not JSON: nothing to show
      }
      if (datos && typeof datos === 'object') manejo(datos);
    };
    fuente.addEventListener('estado', lee(aplicaEstado));
    fuente.addEventListener('pedido', lee(aplica));
    fuente.addEventListener('error', () => {
      sinConexion();
      if (fuente.readyState === EventSource.CLOSED) {
        fuente.close();
        clearTimeout(espera);
        espera = setTimeout(conecta, REINTENTO_MS);
      }
    });
  }

  // A stream that does not open soon is reported like a lost one.
  setTimeout(() => { if (!fuente || fuente.readyState !== EventSource.OPEN) sinConexion(); }, 3000);
  setInterval(dibuja, REPASO_MS);
  window.addEventListener('resize', dibuja);
  conecta();
})();
