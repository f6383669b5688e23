#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

class Database;

/// Runs the back office's long reads (sales, their CSV, the list of orders) beside the server's
/// thread, so that a year of sales never holds up a kiosk's order. Each worker thread keeps a
/// read-only connection of its own to the database file, opened in that thread; WAL lets it read
/// a consistent snapshot while the server's thread goes on writing. The outcome is delivered on
/// the thread that owns the runner. At most `maximo` reads run at once: the next is refused, so
/// the caller can answer "try again shortly" instead of queueing work without end.
class ReportRunner : public QObject {
    Q_OBJECT
public:
    /// What a read gives back to the server's thread.
    using Entrega = std::function<void()>;
    /// The read itself, run on a worker. `db` is that worker's read-only connection, or null when
    /// it could not be opened (the read must then give back a failure of its own).
    using Trabajo = std::function<Entrega(Database *db)>;

    ReportRunner(QString archivo, int maximo, QObject *parent = nullptr);
    /// Waits for the reads under way; their outcomes are dropped.
    ~ReportRunner() override;

    /// Starts a read unless `maximo` are running; false (and nothing run) when they are.
    bool lanza(Trabajo trabajo);

    /// Typed form: `trabajo` computes a T on a worker, `hecho` receives it on this thread.
    template <typename T>
    bool lanza(std::function<T(Database *)> trabajo, std::function<void(T)> hecho)
    {
        return lanza([trabajo = std::move(trabajo), hecho = std::move(hecho)](Database *db) {
            auto resultado = std::make_shared<T>(trabajo(db));
            return Entrega([hecho, resultado] { hecho(std::move(*resultado)); });
        });
    }

    [[nodiscard]] bool hayLugar() const { return m_enCurso < m_maximo; }
    [[nodiscard]] int enCurso() const { return m_enCurso; }
    [[nodiscard]] int maximo() const { return m_maximo; }
    /// Seconds a refused client is asked to wait before trying again.
    static constexpr int kReintentoSegundos = 2;

private:
    QString m_archivo;
    int m_maximo;
    int m_enCurso = 0;
    QThreadPool m_pool;
};
