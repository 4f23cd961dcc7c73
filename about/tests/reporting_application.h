#pragma once
// An application object that reports failures escaping event handlers the
// way the program does (one central place), recording them for the tests.
#include <QApplication>

#include <exception>
#include <string>
#include <vector>

class ReportingApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* e) override {
        try {
            return QApplication::notify(receiver, e);
        } catch (const std::exception& ex) {
            reports.emplace_back(ex.what());
            return false;
        }
    }

    std::vector<std::string> reports;
};
