// The menu page's helpers, for a browser that runs scripts; the page works without them (the
// search box then searches on the server, and an empty code is made from the name there).
"use strict";

function plano(texto) {
  return texto.normalize("NFD").replace(/[\u0300-\u036f]/g, "").toLowerCase();
}

// Filters the dishes by name or code as the owner types.
function buscaPlatillos(campo) {
  const filtro = plano(campo.value.trim());
  let vistos = 0;
  for (const familia of document.querySelectorAll("details.familia")) {
    let enFamilia = 0;
    for (const platillo of familia.querySelectorAll("li.platillo")) {
      const coincide = filtro === "" || platillo.dataset.buscar.includes(filtro);
      platillo.hidden = !coincide;
      enFamilia += coincide ? 1 : 0;
    }
    familia.hidden = enFamilia === 0 && filtro !== "";
    if (filtro !== "" && enFamilia > 0)
      familia.open = true;
    vistos += enFamilia;
  }
  const resultado = document.getElementById("resultado-busqueda");
  if (resultado)
    resultado.textContent = filtro === "" ? "" :
      vistos === 1 ? "1 platillo" : vistos + " platillos";
}

// Proposes a new dish's code from its name until the owner writes one.
function codigoDe(nombre) {
  const codigo = plano(nombre).toUpperCase().replace(/[^A-Z0-9]+/g, "_")
    .replace(/^_+|_+$/g, "").slice(0, 30);
  return codigo;
}

document.addEventListener("DOMContentLoaded", () => {
  const buscar = document.getElementById("buscar");
  if (buscar) {
    buscar.addEventListener("input", () => buscaPlatillos(buscar));
    buscaPlatillos(buscar);
  }
  for (const codigo of document.querySelectorAll("input[data-propone]")) {
    const nombre = document.getElementById(codigo.dataset.propone);
    if (!nombre)
      continue;
    let escrito = codigo.value !== "";
    codigo.addEventListener("input", () => { escrito = codigo.value !== ""; });
    nombre.addEventListener("input", () => {
      if (!escrito)
        codigo.value = codigoDe(nombre.value);
    });
  }
});
