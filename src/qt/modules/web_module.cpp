// The web panels' engine: QtWebEngine views, loaded into the client only with the first page.
#include <unistd.h>

#include <QByteArray>
#include <QQuickWindow>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include "qt/modules/module_api.h"

namespace {

void PrepareEngine() {
  // The engine's sandbox refuses to start for root; only then does it go.
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  // Linked into the program, the engine would set these up before the application object; loaded
  // later, it is set up here, before its first view.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
  QtWebEngineQuick::initialize();
}

}  // namespace

extern "C" Q_DECL_EXPORT QWidget* jj_web_view_create_v1(QWidget* parent, void (*loaded)(void* context, bool ok),
                                                        void* context) {
  static const bool prepared = (PrepareEngine(), true);
  (void)prepared;
  auto* view = new QWebEngineView(parent);
  view->setContextMenuPolicy(Qt::NoContextMenu);
  QWebEngineSettings* settings = view->settings();
  // A page from the server reads no local file and opens no window of its own.
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
  QObject::connect(view, &QWebEngineView::loadFinished, view, [loaded, context](bool ok) { loaded(context, ok); });
  return view;
}

extern "C" Q_DECL_EXPORT void jj_web_view_load_v1(QWidget* view, const char* address) {
  if (auto* web = qobject_cast<QWebEngineView*>(view); web && address) {
    web->load(QUrl(QString::fromUtf8(address), QUrl::StrictMode));
  }
}
