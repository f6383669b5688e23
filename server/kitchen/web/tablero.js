// The pickup board: numbers of the orders in preparation and of those ready to collect, kept live
// by the server's event stream. Every number is shown: the numbers shrink as more are up, down to
// a size still read from five metres, and past that a column shows them a page at a time. The
// ready ones that have waited longest come first. A number that becomes ready flashes for a few
// seconds; it leaves when handed over, or 15 minutes after it became ready.
'use strict';

(() => {
  const VIGENCIA_MS = 15 * 60000; // a ready number stays up this long at most
  const DESTELLO_MS = 8000; // how long a newly ready number is highlighted
  const REINTENTO_MS = 2000; // a closed event stream is opened again after this
  const REPASO_MS = 5000; // expired numbers are looked for this often
  const PAGINA_MS = 6000; // a column with more numbers than fit turns its page this often
  // The smallest number, as a share of the screen's height: on a 43" screen (53.5 cm high) its
  // digits are 29 mm tall, 20 minutes of arc at five metres, four times what good eyes can just
  // read, so that tired eyes can read it at a glance.
  const MINIMO_ALTO = 0.0775;
  const MAXIMO_ALTO = { preparacion: 0.12, listos: 0.2 }; // a few numbers are shown this big

  const $ = (id) => document.getElementById(id);

  const tablero = {
    pedidos: new Map(), // order id -> {pedido, numero, estado, listo, orden}
    mas: 0, // orders in preparation the server left out
    desfase: 0, // the server's clock minus this one, in ms
    cargado: false, // a first list has arrived: later ready numbers are news
  };
  const destellos = new Map(); // order id -> end of its highlight (this clock)
  const paginas = { preparacion: 0, listos: 0 }; // the page each column shows
  let siguiente = 0; // arrival order of numbers not in a list

  const ahora = () => Date.now() + tablero.desfase;
  const numeroDe = (p) => String(typeof p.numero === 'number' ? p.numero : p.pedido);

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

  const dibujados = new Map(); // order id -> <li>

  function coloca(contenedor, elementos) {
    elementos.forEach((el, i) => {
      if (contenedor.children[i] !== el) contenedor.insertBefore(el, contenedor.children[i] || null);
    });
    while (contenedor.children.length > elementos.length) contenedor.lastElementChild.remove();
  }

  /** The box of a number of `cifras` digits in `lista`, per pixel of font size. */
  function caja(lista, cifras) {
    const prueba = document.createElement('li');
    prueba.className = 'numero';
    prueba.textContent = '0'.repeat(cifras);
    prueba.style.cssText = 'position:absolute;visibility:hidden;width:max-content;font-size:100px';
    lista.append(prueba);
    const r = prueba.getBoundingClientRect();
    prueba.remove();
    return { ancho: r.width / 100, alto: r.height / 100 };
  }

  /** Fits the numbers of a column: the largest size at which all of them fit, or the smallest
   *  size and as many pages as needed. Numbers off the page shown are hidden. */
  function ajusta(nombre, lista, indicador) {
    const items = [...lista.children];
    for (const i of items) i.hidden = false;
    lista.style.fontSize = '';
    lista.style.gridTemplateColumns = '';
    indicador.hidden = true;
    if (!items.length) {
      paginas[nombre] = 0;
      return;
    }
    const estilo = getComputedStyle(lista);
    const px = (v) => parseFloat(v) || 0;
    const ancho = lista.clientWidth - px(estilo.paddingLeft) - px(estilo.paddingRight);
    const alto = lista.clientHeight - px(estilo.paddingTop) - px(estilo.paddingBottom);
    const hueco = px(estilo.rowGap);
    const cifras = Math.max(...items.map((i) => i.textContent.length));
    const unidad = caja(lista, cifras);
    const pantalla = window.innerHeight;
    const minimo = Math.max(12, Math.floor(MINIMO_ALTO * pantalla));
    const maximo = Math.max(minimo, Math.floor(MAXIMO_ALTO[nombre] * pantalla));
    const cabe = (t) => {
      const columnas = Math.max(1, Math.floor((ancho + hueco) / (unidad.ancho * t + hueco)));
      const filas = Math.max(1, Math.floor((alto + hueco) / (unidad.alto * t + hueco)));
      return { columnas, filas, caben: columnas * filas };
    };
    let tam = maximo;
    while (tam > minimo && cabe(tam).caben < items.length) tam -= 1;
    let { columnas, caben } = cabe(tam);
    const aplica = () => {
      lista.style.fontSize = tam + 'px';
      lista.style.gridTemplateColumns = 'repeat(' + columnas + ', minmax(0, 1fr))';
    };
    aplica();
    // What was computed is checked against what the browser drew: a number that spills over
    // means a page of one row fewer.
    const muestra = (porPagina) => {
      const total = Math.ceil(items.length / porPagina);
      paginas[nombre] = paginas[nombre] % total;
      const desde = paginas[nombre] * porPagina;
      items.forEach((i, n) => { i.hidden = n < desde || n >= desde + porPagina; });
      indicador.hidden = total <= 1;
      indicador.textContent = (paginas[nombre] + 1) + '/' + total;
      lista.dataset.paginas = String(total);
    };
    let porPagina = Math.min(caben, items.length);
    muestra(porPagina);
    const desborda = () => lista.scrollHeight > lista.clientHeight + 1 ||
      items.some((i) => !i.hidden && i.scrollWidth > i.clientWidth + 1);
    while (desborda() && porPagina > 1) {
      if (tam > minimo) {
        tam -= 1;
        ({ columnas } = cabe(tam));
        aplica();
      } else {
        porPagina = Math.max(1, porPagina - columnas);
        muestra(porPagina);
      }
    }
  }

  function dibuja() {
    const preparacion = [];
    const listos = [];
    for (const p of tablero.pedidos.values()) {
      if (vencido(p)) tablero.pedidos.delete(p.pedido);
      else (p.estado === 'listo' ? listos : preparacion).push(p);
    }
    preparacion.sort((a, b) => a.orden - b.orden);
    // The longest waiting first: whoever has waited since then should not have to search.
    listos.sort((a, b) => (Date.parse(a.listo) - Date.parse(b.listo)) || (a.orden - b.orden));

    const vistos = new Set();
    const hoy = Date.now();
    const elementoDe = (p) => {
      vistos.add(p.pedido);
      let li = dibujados.get(p.pedido);
      if (!li) {
        li = document.createElement('li');
        li.className = 'numero';
        li.dataset.pedido = String(p.pedido);
        dibujados.set(p.pedido, li);
      }
      if (li.textContent !== numeroDe(p)) li.textContent = numeroDe(p);
      const fin = destellos.get(p.pedido);
      const nuevo = p.estado === 'listo' && fin !== undefined && fin > hoy;
      if (fin !== undefined && !nuevo) destellos.delete(p.pedido);
      li.classList.toggle('nuevo', nuevo);
      return li;
    };
    coloca($('preparacion'), preparacion.map(elementoDe));
    coloca($('listos'), listos.map(elementoDe));
    for (const n of [...dibujados.keys()]) if (!vistos.has(n)) dibujados.delete(n);

    const vacio = tablero.cargado && !preparacion.length && !listos.length && tablero.mas <= 0;
    $('vacio').hidden = !vacio;
    $('columnas').hidden = vacio;
    if (vacio) return;
    ajusta('preparacion', $('preparacion'), $('pagina-preparacion'));
    ajusta('listos', $('listos'), $('pagina-listos'));
    $('mas-preparacion').hidden = tablero.mas <= 0;
    $('mas-preparacion').textContent = '+' + tablero.mas + ' en preparación';
  }

  function pasaPagina() {
    for (const nombre of Object.keys(paginas)) paginas[nombre] += 1;
    dibuja();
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
      if (antes.estado === p.estado && antes.listo === p.listo && antes.numero === p.numero) return;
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
  setInterval(pasaPagina, PAGINA_MS);
  window.addEventListener('resize', dibuja);
  // The numbers' widths change once the typeface has come: they are fitted again.
  if (document.fonts) document.fonts.addEventListener('loadingdone', dibuja);
  conecta();
})();
