// Benchmark (not a test): how long the main window's file list takes to show
// a folder, split into reading the folder (names, mask, order) and filling the
// list box, and how long the first paint takes after it.
//
// Usage: window_list_bench FOLDER   (QT_QPA_PLATFORM=offscreen is fine)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

#include "app/file_list_box.h"
#include "listing/file_list.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_list_bench FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];

    QElapsedTimer timer;
    timer.start();
    listing::FileList alone{listing::FileList::Unread{}};
    alone.ApplyFilePath(folder);
    const qint64 readMs = timer.elapsed();

    // The box lists the current folder at once; it starts elsewhere.
    QDir::setCurrent(QDir::rootPath());
    app::TFileListBox box;
    box.resize(300, 400);
    box.show();
    QApplication::processEvents();
    timer.restart();
    box.List().ApplyFilePath(folder);
    const qint64 applyMs = timer.elapsed();
    timer.restart();
    QApplication::processEvents();
    const qint64 paintMs = timer.elapsed();

    std::printf("workbooks %zu: folder read %lld ms; read and list box filled %lld ms; first paint %lld ms\n",
                alone.Items().size(), static_cast<long long>(readMs), static_cast<long long>(applyMs),
                static_cast<long long>(paintMs));
    return 0;
}
