#pragma once

// The per-part descriptions that let one implementation serve the four catalogue parts and the
// two kinds of photos of CarouselPage.

#include "backend/databaseprovider.h"
#include "startup/carouselpage.h"
#include "platform/drivefolders.h"

/// One catalogue part loaded from the cache and from the server (extras, sauces, heat levels).
template <class T> struct CarouselPage::Parte {
    QString clave; ///< cache key in the preferences store
    Lista<T> CarouselPage::*lista;
    bool CarouselPage::*bandera;
    QString memoria;        ///< console line of the cache step, followed by the count
    QString consulta;       ///< query failure: console, error log, dialog title
    QString almacenamiento; ///< failure while storing the answer: console
    QString carga;          ///< failure while storing the answer: dialog title
    void (DatabaseProvider::*pide)(QObject *, DatabaseProvider::Ok<Lista<T>>,
                                   DatabaseProvider::Fail);
    Paso paso;
};

/// One kind of photos: the dishes' or the families'.
template <class T> struct CarouselPage::ParteFotos {
    QString (DriveFolders::*carpeta)() const;
    Lista<T> CarouselPage::*lista;
    bool CarouselPage::*bandera;
    bool CarouselPage::*conRutas; ///< the list's records have had their photos assigned
    std::optional<QString> imagenes::*campo; ///< the member of `imagenes` that names the file
    QString asignadas;                       ///< console line after the assignment
    QString faltaCarpeta;                    ///< console and dialog when the folder is missing
    QString errorCompara;  ///< comparison failure: console, error log, dialog title
    QString errorDescarga; ///< download failure: console, error log, dialog title
    void (DatabaseProvider::*compara)(const QString &, QObject *,
                                      DatabaseProvider::Ok<Lista<imagenes>>,
                                      DatabaseProvider::Fail);
    void (CarouselPage::*configura)();
    Paso paso;                               ///< the comparison's step
    Lista<T> CarouselPage::*nueva;           ///< a reload's list, waiting for its photos
    bool CarouselPage::*nuevaLista;          ///< that list has had its photos assigned
    Lista<imagenes> CarouselPage::*fallidas; ///< the photos whose download failed
};

template <class F> void CarouselPage::actualiza(F &&cambio)
{
    cambio();
    emit stateChanged();
}
