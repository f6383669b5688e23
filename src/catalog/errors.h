#pragma once

#include <QString>

#include <stdexcept>

/// A failed conversion: the text form is what callers print, log and show in dialogs.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString &text) : std::runtime_error(text.toStdString()) {}
    [[nodiscard]] QString text() const { return QString::fromUtf8(what()); }
};

/// A present value of the wrong JSON type (a number where a text belongs, a real for an integer).
class TypeError : public ConversionError {
public:
    using ConversionError::ConversionError;
};

/// A text that does not parse (a price, a tax rate, a colour, JSON, bytes in a character set).
class FormatError : public ConversionError {
public:
    using ConversionError::ConversionError;
};
