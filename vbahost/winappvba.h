// CWinAppVba: the application class of a program that hosts user code. It is the window layer's
// CWinApp with the user-code host (CHostVba, hostvba.h) inside: the message loop and the idle
// handling offer every message, every idle pass and every loop to the runtime's component
// manager first, so the editor works as part of the program.
//
// Start. IniciarVba asks the runtime factory (SetFabricaRuntimeVba) for the runtime and creates
// the host for the main window with the host's name and language 1033; the post-initialisation
// (PostIniciarVba) then registers the four project types, the host's component and customises the
// editor (the editor integration: integracionvbe.h). When there is no factory, when it makes no
// runtime, or when creating or post-initialising fails or throws, the application's VBA state
// m_nEstadoVba becomes 1 and the program runs without user code: every operation that depends on
// it tests the state against 2. Without a runtime the loop, the idle handling and the
// pre-translation are plain CWinApp's.
//
// The loop (BucleMensajes). The application's main loop (reason 1) and every loop the runtime
// asks for (reason 0) ask the component manager whether to go on, pump messages, run idle passes
// while idle and wait. The loop depth counts the running loops; the main-loop mark is the depth of
// the application's own loop. A close the runtime refused from inside one of its loops is made
// again (WM_CLOSE posted) when control is back at the main loop's level.
//
// Idle (OnIdle). Count 0 runs the periodic kind of the component idle; count 1 the priority and
// the non-periodic kinds; from 2 on all three, each stopping the chain when it asks for more.
// After more than ten passes in which the component manager keeps asking for idle time, each pass
// waits at most 100 ms for input.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "ui/core/winapp.h"
#include "vbahost/hostvba.h"

#include <memory>

class CWnd;
class CIntegracionVbe;

// Nonzero while a user-code calculation thread is stopped and the GUI thread runs that thread's
// waiting dialog: the main window then holds the data server's notifications back. Set just before
// that dialog's modal loop starts and cleared when it ends; GUI thread only.
extern BOOL bEsperaVba;

class CWinAppVba : public CWinApp {
  DECLARE_DYNAMIC(CWinAppVba)
public:
  // The VBA states.
  static constexpr int kVbaDisponible = 2;
  static constexpr int kSinVba = 1;
  // Idle passes after which each pass waits for input while the component manager still wants
  // idle time, and how long it waits.
  static constexpr LONG kPasadasAntesDeEsperar = 10;
  static constexpr DWORD kEsperaConHostMs = 100;
  // The language the runtime is created with: its editor is addressed by its English names.
  static constexpr DWORD kIdiomaHost = 1033;

  explicit CWinAppVba(const char* lpszAppName = nullptr);
  // Destroys the host (closing what is left), then CWinApp.
  ~CWinAppVba() override;

  // BucleMensajes with reason 1, then ExitInstance.
  int Run() override;
  BOOL OnIdle(LONG lCount) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Closes the host, then CWinApp's exit, whose result it returns.
  int ExitInstance() override;

  // Prepares the program's automation for the process. Nothing here can fail: TRUE.
  BOOL IniciarOle();
  // The message loop of the GUI thread (reason 1) and of every loop the runtime asks for
  // (reason 0). pContinuar (may be null) becomes FALSE when the component manager ended the loop.
  // TRUE when the loop ended at WM_QUIT.
  BOOL BucleMensajes(BOOL* pContinuar, int razon);
  // Makes the editor's main window visible when the runtime exists.
  void MostrarIde();
  // Creates the host's runtime for pPrincipal with the host's name and language 1033. Always
  // S_OK; a runtime that cannot be made or started sets m_nEstadoVba to 1.
  HRESULT IniciarVba(CWnd* pPrincipal, const CString& nombre);
  // The post-initialisation (CHostVba::Crear runs it once the runtime exists): the project types,
  // the host's component, the editor's customisation. 0 while the VBA state is not 2. A failed
  // registration shows its text in a box titled "Error" and its result fails the creation.
  virtual HRESULT PostIniciarVba();

  // ---- what the editor's sinks ask of the application (its project manager); by default there
  // is none and they do nothing.
  // The kind of the project item of the editor's active project (-1: none).
  virtual int GetTipoProyectoActivoVba() { return -1; }
  // Compiles the editor's active project: the compilation's result (0 without one).
  virtual int CompilarActivoVba() { return 0; }
  // The editor removed a project: its item, when there is one, is marked closed.
  virtual void MarcarCerradoVba(orv::vba::VBProject* proyecto) { (void)proyecto; }
  // The editor's New Project with the kind chosen (0 system, 1 indicator, 2 study): the program's
  // create command of that kind.
  virtual void NuevoProyectoVba(int tipo) { (void)tipo; }

  CHostVba* GetHostVba() { return &m_host; }
  CHostVba& GetHost() { return m_host; }
  // The editor integration (control names, references, sinks, renewal flag).
  CIntegracionVbe& GetIntegracionVbe() { return *m_pIntegracion; }

  // 2 while user code is available, 1 once the runtime could not be created or driven.
  int m_nEstadoVba = kVbaDisponible;

protected:
  CHostVba m_host;
  std::unique_ptr<CIntegracionVbe> m_pIntegracion;
};
