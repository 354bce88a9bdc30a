// Runs the built shell as a user runs "halvornex-ide --macro": an argument
// vector, a private settings folder and Windows folder with the add-in
// listed, and the run's standard output, standard error and exit status.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include "testsupport/temp_dir_qt.h"

// Failures show the text, not its UTF-16 units.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

struct Outcome {
    int status;
    QString out, err;
    bool crashed = false;  // ended by a signal
};

class ShellMacro : public testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(testsupport::qtPath(dir_, "config/halvornex"));
        QDir().mkpath(testsupport::qtPath(dir_, "windows"));
        QDir().mkpath(testsupport::qtPath(dir_, "macros"));
        listAddIn("1");
        // No splash wait for a run nobody watches.
        write("config/halvornex/Halvornex IDE.ini", "[Add-Ins]\nSplash Milliseconds=0\n");
        write("config/halvornex/VB Halvornex For VB5.ini",
              "[Settings]\nMacro Path=" + testsupport::qtPath(dir_, "macros").toUtf8() +
                  "\nToolset Path=" + testsupport::qtPath(dir_, "toolsets").toUtf8() + "\n");
    }

    void listAddIn(const QByteArray& value) {
        write("windows/vbaddin.ini", "[Add-Ins32]\r\nVBHalvornex5.Connect=" + value + "\r\n");
    }

    QString write(const QString& name, const QByteArray& text) {
        QString path = testsupport::qtPath(dir_, name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }

    QByteArray read(const QString& name) const { return bytesOf(testsupport::qtPath(dir_, name)); }
    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    }

    // A copy of the bundled sample project in the test folder, for runs that
    // save or leave parse data beside the project; its .vbp path.
    QString copySample() {
        const QDir from(KS_SAMPLES_DIR "/Sample");
        for (const QString name : {"Sample.vbp", "mMain.bas", "CCustomer.cls", "Forms/frmMain.frm"}) {
            QDir().mkpath(QFileInfo(testsupport::qtPath(dir_, "Sample/" + name)).path());
            EXPECT_TRUE(QFile::copy(from.filePath(name), testsupport::qtPath(dir_, "Sample/" + name)))
                << name.toStdString();
        }
        return testsupport::qtPath(dir_, "Sample/Sample.vbp");
    }

    // Starts the program in the test folder with its private settings, the
    // display offscreen, in the locale `locale_` names (LC_ALL; empty: the
    // test's own), whose encoding its standard output and error are in.
    void start(QProcess& p, const QStringList& args, const QString& program = HALVORNEX_IDE) {
        p.setWorkingDirectory(testsupport::qtPath(dir_));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!locale_.isEmpty()) env.insert("LC_ALL", locale_);
        env.insert("XDG_CONFIG_HOME", testsupport::qtPath(dir_, "config"));
        env.insert("HALVORNEX_WINDOWS_DIR", testsupport::qtPath(dir_, "windows"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("DISPLAY");
        p.setProcessEnvironment(env);
        p.start(program, args);
    }

    Outcome run(const QStringList& args, const QString& program = HALVORNEX_IDE) {
        QProcess p;
        start(p, args, program);
        EXPECT_TRUE(p.waitForStarted());
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError()), p.exitStatus() == QProcess::CrashExit};
    }

    // Writes "Sub Main()" around the body (lines joined with CR LF, as the
    // editor saves them) and runs it with the further arguments.
    Outcome runMain(const QStringList& body, const QStringList& more = {}) {
        write("m.ksm", ("Sub Main()\r\n" + body.join("\r\n") + "\r\nEnd Sub\r\n").toUtf8());
        return run(QStringList{"--macro", "m.ksm"} + more);
    }

    testsupport::TempDir dir_{"shell macro "};
    QString locale_;
};

inline const QString kSampleProject = KS_SAMPLES_DIR "/Sample/Sample.vbp";
