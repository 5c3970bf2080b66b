// A chart engine for the sheet tests: it records every call it receives (name and arguments) and
// answers what the test sets. Its own data in a chart file are a block as the engine writes it:
// version, byte length, then the bytes of `datos`.
#pragma once

#include "base/archive.h"
#include "charts/multigraphdoc.h"
#include "charts/multigraphview.h"
#include "utilkit/cmdgenerator.h"

#include <map>
#include <string>
#include <vector>

// Stands in for a sheet's chart engine by turning each notification into one line of text and
// drawing or computing nothing. Overrides build the line with the small formatting helpers and
// pass it to a single recorder, which keeps it in this engine's list and, when one is attached, in
// a list shared with other engines. Those that must answer then look the value up by method name,
// while a few give a fixed answer. The plain state queries are answered without being recorded.
// Saving and loading go through separate members, so a test can tell what was written from what
// came back.
class CMotorGrabador : public CMotorHoja {
public:
  std::vector<std::string> llamadas;
  // The key is the bare method name, without arguments, so one entry answers that method whatever
  // it is called with. The value is cast to the method's return type. Methods with a fixed answer,
  // such as InsertarSerieNueva, ignore this map.
  std::map<std::string, long long> respuestas;  // what a call answers (default 0)
  CString comando = "11=uno;";                  // GetCommand
  std::string datos = "abc";                    // the bytes of the data block
  int version = 1;
  CString comandoRecibido;                      // SetCommand
  // Filled only by a load that read the whole block; `datos` is left alone, so the two can be
  // compared.
  std::string datosLeidos;
  // Not owned. Since the destructor still writes to it, the list must outlive the engine. Null
  // means that calls are kept in `llamadas` only.
  std::vector<std::string>* registroComun = nullptr;  // also noted here (order across engines)
  CWksManagerAbstract* m_pWks = nullptr;              // SetWksManager

  // The shared list gets its copy first, because the string is moved into `llamadas` afterwards
  // and can't be read again.
  void Nota(std::string s) {
    if (registroComun) registroComun->push_back(s);
    llamadas.push_back(std::move(s));
  }
  // Uses find instead of the map's operator[], which would insert an entry for each name asked and
  // could not be used in a const method.
  long long R(const std::string& n) const {
    auto it = respuestas.find(n);
    return it == respuestas.end() ? 0 : it->second;
  }
  // Written without a space, so a point stays one word of the entry: a press at (10, 20) with
  // flags 1 gives "OnLButtonDown 1 10,20".
  static std::string P(CPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
  // Taking long long lets UINT, int, BOOL and short arguments share one decimal format and keeps
  // the sign, so a wheel step of -120 is recorded as "-120".
  static std::string N(long long n) { return std::to_string(n); }

  int InitInstance() override { Nota("InitInstance"); return 1; }
  int ExitInstance() override { Nota("ExitInstance"); return 0; }
  // Pointers are recorded as present or missing, never as addresses, which change from run to run
  // and could not be compared. Both bars give "SetBarrasScroll vh", only the first
  // "SetBarrasScroll v-".
  void SetBarrasScroll(CQV_ScrollBar* v, CQV_ScrollBar* h) override {
    Nota(std::string("SetBarrasScroll ") + (v ? "v" : "-") + (h ? "h" : "-"));
  }
  void SetTabView(COXTabViewContainer* p) override { Nota(std::string("SetTabView ") + (p ? "c" : "-")); }
  void SetHerrDibActiva(int n, UINT c) override { Nota("SetHerrDibActiva " + N(n) + " " + N(c)); }
  // The pointer is kept without taking ownership, and GetWksManager hands it back unrecorded.
  void SetWksManager(CWksManagerAbstract* p) override {
    Nota(std::string("SetWksManager ") + (p ? "w" : "-"));
    m_pWks = p;
  }
  CWksManagerAbstract* GetWksManager() override { return m_pWks; }
  void SetNameWorkspace(const CString& n) override { Nota("SetNameWorkspace " + std::string(n.View())); }
  void SetShuttingDown(int n) override { Nota("SetShuttingDown " + N(n)); }
  void SetEditorPropiedades(CEditorPropiedades* p) override { Nota(std::string("SetEditorPropiedades ") + (p ? "e" : "-")); }
  void SetToolInspector(CToolString* p) override { Nota(std::string("SetToolInspector ") + (p ? "i" : "-")); }
  // Records how many of the 18 slots are filled. A null array counts as 0, but one that is given
  // must have 18 readable entries.
  void SetBitmaps(CBitmap* const* pp) override {
    int n = 0;
    for (int i = 0; i < 18; ++i) n += pp && pp[i] ? 1 : 0;
    Nota("SetBitmaps " + N(n));
  }
  // Noted in the shared list only, as `llamadas` is destroyed together with the engine. This lets
  // a test check when an engine dies relative to the calls on others.
  ~CMotorGrabador() override { if (registroComun) registroComun->push_back("~motor"); }
  void EnlazarCliente(BOOL b) override { Nota("EnlazarCliente " + N(b)); }

  CString GetCommand() override { Nota("GetCommand"); return comando; }
  // What arrives is kept apart from `comando`, so GetCommand goes on answering the test's own text
  // after a SetCommand.
  BOOL SetCommand(const CString& t) override {
    Nota("SetCommand");
    comandoRecibido = t;
    return TRUE;
  }
  // Both branches must keep the same order: version, length, bytes. With the defaults a store
  // writes 1, 3 and "abc". The version is read to step past it and is neither checked nor kept.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      Nota("Serialize store");
      ar << version << static_cast<int>(datos.size());
      ar.Write(datos.data(), static_cast<UINT>(datos.size()));
    } else {
      Nota("Serialize load");
      int v = 0, n = 0;
      ar >> v >> n;
      // The length is checked before the buffer is allocated, since a negative one would become a
      // huge size. Up to 1048576 bytes are accepted; anything else throws and leaves `datosLeidos`
      // as it was.
      if (n < 0 || n > 1 << 20) AfxThrowArchiveException(CArchiveException::badIndex);
      std::string b(static_cast<std::size_t>(n), '\0');
      // EnsureRead throws when the archive ends early, so a truncated block never reaches
      // `datosLeidos`.
      ar.EnsureRead(b.data(), static_cast<UINT>(n));
      datosLeidos = b;
    }
  }

  void OnLButtonDblClk(UINT f, CPoint p) override { Nota("OnLButtonDblClk " + N(f) + " " + P(p)); }
  void OnLButtonDown(UINT f, CPoint p) override { Nota("OnLButtonDown " + N(f) + " " + P(p)); }
  void OnLButtonUp(UINT f, CPoint p) override { Nota("OnLButtonUp " + N(f) + " " + P(p)); }
  void OnMouseMove(UINT f, CPoint p) override { Nota("OnMouseMove " + N(f) + " " + P(p)); }
  void OnMouseLeave() override { Nota("OnMouseLeave"); }
  void OnRButtonDblClk(UINT f, CPoint p) override { Nota("OnRButtonDblClk " + N(f) + " " + P(p)); }
  void OnRButtonDown(UINT f, CPoint p) override { Nota("OnRButtonDown " + N(f) + " " + P(p)); }
  void OnRButtonUp(UINT f, CPoint p) override { Nota("OnRButtonUp " + N(f) + " " + P(p)); }
  void OnKeyDown(UINT c, UINT r, UINT f) override { Nota("OnKeyDown " + N(c) + " " + N(r) + " " + N(f)); }
  void OnKeyUp(UINT c, UINT r, UINT f) override { Nota("OnKeyUp " + N(c) + " " + N(r) + " " + N(f)); }
  void OnChar(UINT c, UINT r, UINT f) override { Nota("OnChar " + N(c) + " " + N(r) + " " + N(f)); }
  BOOL OnMouseWheel(UINT f, short d, CPoint p) override {
    Nota("OnMouseWheel " + N(f) + " " + N(d) + " " + P(p));
    return static_cast<BOOL>(R("OnMouseWheel"));
  }
  // Only the hit test and message codes are recorded; the window and the point are dropped.
  BOOL OnSetCursor(CWnd*, UINT h, UINT m, CPoint) override {
    Nota("OnSetCursor " + N(h) + " " + N(m));
    return static_cast<BOOL>(R("OnSetCursor"));
  }
  void OnSize(UINT t, int cx, int cy) override { Nota("OnSize " + N(t) + " " + N(cx) + " " + N(cy)); }
  void OnHScroll(UINT c, UINT p, CScrollBar*) override { Nota("OnHScroll " + N(c) + " " + N(p)); }
  void OnVScroll(UINT c, UINT p, CScrollBar*) override { Nota("OnVScroll " + N(c) + " " + N(p)); }
  void OnSetFocus(CWnd*) override { Nota("OnSetFocus"); }
  void OnKillFocus(CWnd*) override { Nota("OnKillFocus"); }
  int OnMouseActivate(CWnd*, UINT h, UINT m) override {
    Nota("OnMouseActivate " + N(h) + " " + N(m));
    return static_cast<int>(R("OnMouseActivate"));
  }
  void OnTimer(UINT_PTR id) override { Nota("OnTimer " + N(static_cast<long long>(id))); }
  void OnShowWindow(BOOL b, UINT s) override { Nota("OnShowWindow " + N(b) + " " + N(s)); }
  void VerificarInfoBarrasScroll(int n) override { Nota("VerificarInfoBarrasScroll " + N(n)); }
  int OnContextMenu(CWnd*, CPoint s, CPoint c) override {
    Nota("OnContextMenu " + P(s) + " " + P(c));
    return static_cast<int>(R("OnContextMenu"));
  }
  // A null message is recorded as 0, the same text as a message numbered 0.
  BOOL PreTranslateMessage(MSG* m, CPoint) override {
    Nota("PreTranslateMessage " + N(m ? m->message : 0));
    return static_cast<BOOL>(R("PreTranslateMessage"));
  }
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    Nota("OnCommand " + N(static_cast<long long>(w)) + " " + N(static_cast<long long>(l)));
    return static_cast<BOOL>(R("OnCommand"));
  }
  void RePintar(CDC*) override { Nota("RePintar"); }
  BOOL OnPreparePrinting(CPrintInfo*) override { Nota("OnPreparePrinting"); return static_cast<BOOL>(R("OnPreparePrinting")); }
  BOOL OnBeginPrinting(CDC*, CPrintInfo*) override { Nota("OnBeginPrinting"); return static_cast<BOOL>(R("OnBeginPrinting")); }
  BOOL OnEndPrinting(CDC*, CPrintInfo*) override { Nota("OnEndPrinting"); return static_cast<BOOL>(R("OnEndPrinting")); }
  void Imprimir(CDC*, CPrintInfo*) override { Nota("Imprimir"); }
  // With no answer set the result is 0, DROPEFFECT_NONE, so the engine refuses a drag until the
  // test gives it an effect.
  DROPEFFECT OnDragEnter(COleDataObject*, DWORD k, CPoint p) override {
    Nota("OnDragEnter " + N(k) + " " + P(p));
    return static_cast<DROPEFFECT>(R("OnDragEnter"));
  }
  DROPEFFECT OnDragOver(COleDataObject*, DWORD k, CPoint p) override {
    Nota("OnDragOver " + N(k) + " " + P(p));
    return static_cast<DROPEFFECT>(R("OnDragOver"));
  }
  void OnDragLeave() override { Nota("OnDragLeave"); }
  BOOL OnDrop(COleDataObject*, DROPEFFECT e, CPoint p) override {
    Nota("OnDrop " + N(e) + " " + P(p));
    return static_cast<BOOL>(R("OnDrop"));
  }
  // The parameters are recorded as signed numbers, so a WPARAM with its top bit set shows as
  // negative in a 64-bit build.
  LRESULT OnGDICommand(WPARAM w, LPARAM l) override {
    Nota("OnGDICommand " + N(static_cast<long long>(w)) + " " + N(static_cast<long long>(l)));
    return static_cast<LRESULT>(R("OnGDICommand"));
  }
  LRESULT OnMessageGDI(WPARAM w, LPARAM l) override {
    Nota("OnMessageGDI " + N(static_cast<long long>(w)) + " " + N(static_cast<long long>(l)));
    return static_cast<LRESULT>(R("OnMessageGDI"));
  }
  LRESULT OnCtrlMessageGDI(WPARAM w, LPARAM l) override {
    Nota("OnCtrlMessageGDI " + N(static_cast<long long>(w)) + " " + N(static_cast<long long>(l)));
    return static_cast<LRESULT>(R("OnCtrlMessageGDI"));
  }
  LRESULT OnMessageAdmGraficoControl(WPARAM w, LPARAM l) override {
    Nota("OnMessageAdmGraficoControl " + N(static_cast<long long>(w)) + " " + N(static_cast<long long>(l)));
    return static_cast<LRESULT>(R("OnMessageAdmGraficoControl"));
  }
  void OnSizeChild(UINT t, int cx, int cy) override { Nota("OnSizeChild " + N(t) + " " + N(cx) + " " + N(cy)); }
  void OnMDIActivate(HWND h) override { Nota(std::string("OnMDIActivate ") + (h ? "h" : "-")); }
  void CargarSimboloBySpin(tagSimboloTabla* p, int m) override {
    Nota(std::string("CargarSimboloBySpin ") + (p ? "s" : "-") + " " + N(m));
  }
  // Always answers 1; an entry in `respuestas` has no effect here.
  int InsertarSerieNueva(int t) override { Nota("InsertarSerieNueva " + N(t)); return 1; }
  // This query and the other state getters below leave no trace, so they don't show up when a test
  // compares the whole list of calls.
  BOOL IsModeOGGrafico() override { return static_cast<BOOL>(R("IsModeOGGrafico")); }
  BOOL IsFDSelectedObject() override { return static_cast<BOOL>(R("IsFDSelectedObject")); }
  int GetCompresionFDS() override { return static_cast<int>(R("GetCompresionFDS")); }
  // Setting a compression is only recorded. GetCompresionFDS keeps answering from `respuestas`,
  // and the EV setters and getters are just as independent.
  void SetCompresionFDS(int u, int t) override { Nota("SetCompresionFDS " + N(u) + " " + N(t)); }
  void SetTipoCompresionEV(int t) override { Nota("SetTipoCompresionEV " + N(t)); }
  void SetCompresionEV(int u, int f) override { Nota("SetCompresionEV " + N(u) + " " + N(f)); }
  int GetCompresionEV() override { return static_cast<int>(R("GetCompresionEV")); }
  int GetTipoCompresionEV() override { return static_cast<int>(R("GetTipoCompresionEV")); }
  // Recorded as units, then type: an offer of 5 and 1 reads "TomarCompresion 5 1". Unless the test
  // sets an answer, it returns FALSE.
  BOOL TomarCompresion(int u, int t) override {
    Nota("TomarCompresion " + N(u) + " " + N(t));
    return static_cast<BOOL>(R("TomarCompresion"));
  }
  void SetTipoRepresentacionFDS(int t) override { Nota("SetTipoRepresentacionFDS " + N(t)); }
  int GetObjectRepFDS() override { return static_cast<int>(R("GetObjectRepFDS")); }
  int IsIndicatorRepFDS() override { return static_cast<int>(R("IsIndicatorRepFDS")); }
  int GetTipoRepObjeto() override { return static_cast<int>(R("GetTipoRepObjeto")); }
};

// A sheet of a chart file with a title (field 800 of its record) and the engine it is given, which
// its record's block is written from and read into.
class CHojaTitulada : public orv::CHojaArchivo {
public:
  // The engine is held by reference and not owned, so it must outlive the sheet.
  CHojaTitulada(CMotorHoja& motor, CString t) : titulo(std::move(t)), m_motor(motor) {}
  CString titulo;
  // A test sets this to FALSE to make the sheet answer that it is not to be serialized.
  BOOL serializar = TRUE;

  BOOL GetSerializarHoja() override { return serializar; }
  // Built afresh from the current title at each call, so a title changed by the test is in the
  // next record written.
  CString GetComandoHoja() override {
    CCmdGenerator cmd;
    cmd.Add(800, titulo);
    return cmd.GetCommand();
  }
  // Fields other than 800 are skipped. A record without 800 leaves the title as it was, and with
  // several the last one wins.
  void SetComandoHoja(const CString& comando) override {
    CCmdGenerator cmd;
    cmd.SetCommand(comando);
    CString id, valor;
    // The loop has no step of its own: GetNextCampo is handed the position and ends the loop by
    // returning false.
    for (int pos = 0; cmd.GetNextCampo(pos, id, valor);)
      if (id == "800") titulo = valor;
  }
  void EscribirMotor(CArchive& ar) override { orv::EscribirHojaGrafico(ar, m_motor); }
  // The caller's `avance` and the result pass straight through from LeerHojaGrafico.
  BOOL LeerMotor(CArchive& ar, int& avance) override { return orv::LeerHojaGrafico(ar, m_motor, avance); }

private:
  CMotorHoja& m_motor;
};
