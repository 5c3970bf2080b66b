// CWinAppVba: the application class of a program that hosts user code. It is the window layer's
// CWinApp with the user-code host inside: the message loop and the idle handling offer every
// message and every idle pass to the host first, so the host's editor and its component manager
// work as part of the program.
//
// The host. The runtime that compiles and runs user projects and its editor are made by the
// factory registered with SetFabricaHostVba. IniciarVba asks the factory for a host and starts it
// for the main window; when there is no factory, when it makes no host, or when starting fails or
// throws, the application's VBA state m_nEstadoVba becomes 1 and the program runs without user
// code: every operation that depends on it tests the state against 2. With no host, the loop and
// the idle handling are exactly CWinApp's.
//
// The loop. Run takes each message (serving Qt events, sent calls and bus traffic while it
// waits), offers it to PreTranslateMessage (the host first, then the window layer) and dispatches
// it; when no message waits it runs idle passes. After ten idle passes in a row, while the host
// still asks for idle time, it waits at most 100 ms for input and goes on with idle passes; when
// neither the application nor the host wants idle time it waits for the next message.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "ui/core/winapp.h"

#include <functional>
#include <memory>

class CWnd;

// The user-code host as the application sees it.
class CHostVba {
public:
  virtual ~CHostVba();
  // Creates the runtime for the main window with the host's name and language. S_OK or an error.
  virtual HRESULT Iniciar(CWnd* pPrincipal, const CString& nombre, DWORD idioma) = 0;
  // The host's turn at a message before the program: TRUE when it took the message.
  virtual BOOL PreTranslateMessage(MSG* pMsg) = 0;
  // An idle pass; TRUE while the host wants more idle time.
  virtual BOOL OnIdle(LONG lCount) = 0;
  // Tells the host that the program's main window became active.
  virtual void Activar() = 0;
  // Whether the host lets the program close: *pPuedeCerrar 1 or 0.
  virtual void PuedeCerrar(BOOL* pPuedeCerrar) = 0;
  // Shows the editor's main window.
  virtual void MostrarIde() = 0;
  // Closes the runtime (the program is ending).
  virtual void Cerrar() = 0;
};

using FabricaHostVba = std::function<std::unique_ptr<CHostVba>()>;

// Nonzero while a user-code calculation thread is stopped and the GUI thread runs that thread's
// waiting dialog: the main window then holds the data server's notifications back. Set just before
// that dialog's modal loop starts and cleared when it ends; GUI thread only.
extern BOOL bEsperaVba;
// Installs the factory of the host (an empty function: none) and returns the previous one.
FabricaHostVba SetFabricaHostVba(FabricaHostVba fabrica);

class CWinAppVba : public CWinApp {
  DECLARE_DYNAMIC(CWinAppVba)
public:
  // The VBA states.
  static constexpr int kVbaDisponible = 2;
  static constexpr int kSinVba = 1;
  // Idle passes after which Run waits for input while the host still wants idle time, and how
  // long it waits.
  static constexpr LONG kPasadasAntesDeEsperar = 10;
  static constexpr DWORD kEsperaConHostMs = 100;

  explicit CWinAppVba(const char* lpszAppName = nullptr);
  ~CWinAppVba() override;

  int Run() override;
  BOOL OnIdle(LONG lCount) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Closes the host when there is one, then CWinApp's exit, whose result it returns.
  int ExitInstance() override;

  // Prepares the program's automation for the process. Nothing here can fail: TRUE.
  BOOL IniciarOle();
  // Makes the editor's main window visible when there is a host.
  void MostrarIde();
  // Creates the host (see the top of this header) for pPrincipal with the host's name and
  // language 1033. Always S_OK; a host that cannot start sets m_nEstadoVba to 1.
  HRESULT IniciarVba(CWnd* pPrincipal, const CString& nombre);
  // The host, or null (no runtime in this run).
  CHostVba* GetHostVba() const { return m_pHostVba.get(); }

  // 2 while user code is available, 1 once the runtime could not be created.
  int m_nEstadoVba = kVbaDisponible;

protected:
  std::unique_ptr<CHostVba> m_pHostVba;

private:
  bool m_bHostQuiereIdle = false;  // the host's answer to the last idle pass
};
