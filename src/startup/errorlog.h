#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

/// The error log of the start-up: one text file per minute in the configuration folder,
/// "error" + yyyyMMddHHmm + ".txt", holding the failures of the server requests in the order they
/// were logged. Each entry is appended with a single write, so entries logged in the same minute
/// never overwrite one another.
class ErrorLog {
public:
    using Clock = std::function<QDateTime()>;

    explicit ErrorLog(QString folder = {}, Clock clock = &QDateTime::currentDateTime);

    void setFolder(const QString &folder) { m_folder = folder; }

    /// The file that receives the entries logged at `when`.
    [[nodiscard]] QString fileFor(const QDateTime &when) const;

    /// One entry: the message, "\n----------\n", the error text and "\n\n", in UTF-8.
    [[nodiscard]] static QByteArray entry(const QString &message, const QString &error);

    /// Appends one entry to the file of the current minute. A file that cannot be written (the
    /// folder is missing, the disk is full) loses the entry silently: the caller has already shown
    /// the failure.
    void guardaError(const QString &message, const QString &error) const;

    /// How long a terminal keeps its error files: older ones are deleted at the kiosk's start, so
    /// a terminal whose network fails often does not fill its disk.
    static constexpr int kDiasGuardados = 90;

    /// Deletes the error files of minutes more than `dias` days before `ahora` (by the minute in
    /// their names; other files are left alone). Returns how many it deleted.
    int borraViejos(const QDateTime &ahora, int dias = kDiasGuardados) const;

    /// Tests set the time of logging.
    void setClock(Clock clock) { m_clock = std::move(clock); }

private:
    QString m_folder;
    Clock m_clock;
};
