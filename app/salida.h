// The questions of a normal exit about what the workspace does not keep. They come before the
// workspace's own question, so that "Cancelar" anywhere leaves the program as it was:
// 1. every modified document with a file of its own (a portfolio, a chart file, news, ...), with
//    the question its own window's close asks (its SaveModified), in the order of the templates;
// 2. every quote table with a file of its own, in a chart of the workspace, that shows changes its
//    file does not hold yet: "¿Desea guardar los cambios en <file>?" (Sí / No / Cancelar).
// "Sí" saves at once (a save that fails or whose dialog is cancelled stops the exit, as it keeps
// the window open). "No" leaves the file as it is, and the workspace's save that may follow does
// not write it either: the document stays out of the save of every modified document, the table's
// chart leaves the table's file alone. "Cancelar" stops the exit. While the exit may still stop
// (the workspace's question comes next), Deshacer takes every answer back: the declined documents
// are modified again, the declined tables again to be written, and the windows that a question
// took out of the workspace (a news window whose question was cancelled, a statistics window
// answered No) are in it again.
#pragma once

#include <vector>

class CDocument;
class CListaTick;
class CWinApp;
class CWksManager;
class CWnd;

namespace orv::app {

class CPreguntasSalida {
public:
  // The documents are the application's (nothing is asked without one).
  explicit CPreguntasSalida(CWksManager& wks);

  // Asks; false when the user cancelled. With `bCancelable` false (the program closes whatever
  // the user answers) a cancel counts as "No".
  bool Preguntar(bool bCancelable);
  // The exit does not go on: every answer is taken back.
  void Deshacer();

private:
  // What the exit asks about, in its order.
  static std::vector<CDocument*> DocumentosPropios(CWinApp& app);
  static std::vector<CListaTick*> TablasPropias(CWinApp& app);
  bool PreguntarDocumentos(bool bCancelable);
  bool PreguntarTablas(bool bCancelable);
  bool Abierto(const CDocument* doc) const;

  CWinApp* m_pApp;
  CWksManager& m_wks;
  std::vector<CWnd*> m_registradas;      // the workspace's windows before the questions
  std::vector<CDocument*> m_rechazados;  // documents answered No, kept out of the workspace's save
  std::vector<CWnd*> m_tablasRechazadas; // the grids of the tables answered No
};

// The end of the desktop session. When the session manager lets the program ask the user before
// the session ends, the program closes as "Salir" does, with every question; "Cancelar" to any of
// them keeps the session from ending (the program stays as it was). Without leave to ask, nothing
// is done: the questions cannot come. Watched from the start-up on, once for the process.
void VigilarFinSesion();
// What the session's end does with the application's main window: closes it as "Salir" does; false
// when the user kept the program running.
bool TerminarSesion();

}  // namespace orv::app
