#pragma once

#include "catalog/catalogo.h"

#include <QMetaType>

/// What the attract screen hands to a new order screen: its catalogue lists and tax rate as they
/// are at the moment of the touch. The lists share their records with the attract screen, so the
/// runtime fields written while ordering are seen by both; answers that arrive later replace the
/// attract screen's lists and reach only the next order screen.
struct CatalogoListas {
    Q_GADGET
public:
    Lista<articulos> articulosLista;
    Lista<familias> familiasLista;
    Lista<extras> extrasLista;
    Lista<picores> picoresLista;
    Lista<salsas> salsasLista;
    QList<comentarios> comentariosLista;
    double tasaIVA = 0.0;
};

Q_DECLARE_METATYPE(CatalogoListas)
