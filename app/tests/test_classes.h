/*
 * Declares the application's Qt Test classes. Qt Test finds their private slots through the
 * meta-object and calls them in the order they stand here. A slot ending in _data is no test of
 * its own: it fills a table, and the slot of the same name without the suffix then runs once for
 * each row.
 */
#pragma once
#include <QObject>

class TypedCharacterTest : public QObject {
    Q_OBJECT
private slots:
    void characters_data();
    void characters();
};

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    /* Qt Test calls a slot of this name after each test function, and after each row of one with
       data, even when it failed. */
    void cleanup();

    void layoutAsDesigned_data();
    void layoutAsDesigned();
    void windowFrameAndMenu();
    void centredPosition_data();
    void centredPosition();
    void captionAndTitle_data();
    void captionAndTitle();
    void formCreateOrder();
    void formCreateFailureIsReported();

    void tabOrder_data();
    void tabOrder();
    void radioRules();
    void radioArrowKeys();
    void zoomBoxEnabling_data();
    void zoomBoxEnabling();
    void zoomKeyFilter_data();
    void zoomKeyFilter();
    void zoomPasteIsNotFiltered();
    void zoomLimitHoldsForTypingOnly();
    void defaultButton_data();
    void defaultButton();
    void startUpEnterOpensFolderDialog();
    void folderDialogChoice();
    void dropOnTheWindow_data();
    void dropOnTheWindow();
    void startPaths_data();
    void startPaths();
    void startArguments_data();
    void startArguments();

    void closePaths_data();
    void closePaths();
    void closeFailureIsReportedAndTheWindowCloses();
    void messageBoxes();
    void handlerFailuresReachErrorReport();

    void refresh_data();
    void refresh();
    void listSelection();
    void runOptions_data();
    void runOptions();
    void runButton();
    void helpAndAbout();
};

class SettingsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void load_data();
    void load();
    void firstCloseWritesEveryKey();
    void closeSavesWhatTheWindowShows();
    void savedFolderGoneIsReportedAndMendsItself();
};

class RunProgressTest : public QObject {
    Q_OBJECT
private slots:
    /* The rows name the way to stop; the empty one lets all three workbooks finish. */
    void dialog_data();
    void dialog();
    void stopDuringAWindowRun_data();
    void stopDuringAWindowRun();
};

class PasswordDialogTest : public QObject {
    Q_OBJECT
private slots:
    void dialogAsDesigned();
    /* Two workbooks share one password: a single right answer opens both, and a second run has to
       ask again. */
    void typedPasswordIsRememberedForTheRun();
    void skipLeavesTheWorkbookWithItsReason();
    void stopEndsTheRunBeforeTheWorkbook();
    void theProgressDialogWaitsBehindIt();
};
