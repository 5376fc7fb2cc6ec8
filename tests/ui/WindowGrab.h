#pragma once

#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdio>

// Saves what the window shows as strFolder/strName (a PNG) and prints the path with the window's
// size; false, with a message, when the file cannot be written. For the screenshot programs.
inline bool saveWindowPng(QWidget& window, const QString& strFolder, const QString& strName) {
    const QString strPath = QDir(strFolder).filePath(strName);
    if (!window.grab().save(strPath)) {
        (void)std::fprintf(stderr, "cannot save %s\n", qPrintable(strPath));
        return false;
    }
    (void)std::printf("%s (%dx%d)\n", qPrintable(strPath), window.width(), window.height());
    return true;
}
