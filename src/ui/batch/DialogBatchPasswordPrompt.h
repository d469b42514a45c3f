#pragma once

#include "batch/BatchPasswordPrompt.h"

#include <QPointer>
#include <QWidget>

// Asks for an encrypted PDF's password during a batch run with the program's
// password dialog over `window`; the converting thread waits for the answer.
class DialogBatchPasswordPrompt : public BatchPasswordPrompt
{
public:
    explicit DialogBatchPasswordPrompt(QWidget *window) : m_window(window) {}

    std::optional<QString> askPassword(const QString &pdfName) override;
    void passwordRejected(const QString &message, const QString &text) override;

private:
    QPointer<QWidget> m_window;
};
