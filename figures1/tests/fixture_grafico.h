// An embedded chart in a recording host: a frame with a document and a chart view that records the
// registered messages it and its children receive, and answers them as the chart view does (it
// keeps the "Files" streams of its document in memory); a chart manager that hands the objects that
// view, a document mode and a print context.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/archive.h"
#include "base/file.h"
#include "chartbase/admgraficoabstract.h"
#include "chartbase/objectgdi.h"
#include "figures1/oggrafico.h"
#include "ui/docview/doc.h"
#include "ui/docview/frame.h"
#include "ui/core/qtapp.h"
#include "ui/docview/view.h"

namespace graficotest {

// One registered message received by a recording view.
struct Mensaje {
  const CWnd* vista = nullptr;
  std::string nombre;  // "Command", "Serialize", "LoadGfx", "AdmGrafico"
  WPARAM w = 0;
  LPARAM l = 0;
  CString stream;      // the block's stream name as received (Command)
  int nuevoNombre = 0;
  CRect rcImpresion;   // the print block's rectangle (AdmGrafico 0x50000)
  CDC* dcImpresion = nullptr;

  bool operator==(const std::pair<std::string, WPARAM>& o) const { return nombre == o.first && w == o.second; }
};

// What the recording views share: the messages in order, the document's streams, the count that
// names new streams.
struct Grabacion {
  std::vector<Mensaje> mensajes;
  std::map<std::string, std::string> streams;
  int siguienteStream = 7;
  int lecturas = 0;  // Serialize calls that loaded

  std::vector<std::pair<std::string, WPARAM>> Secuencia(const CWnd* vista) const {
    std::vector<std::pair<std::string, WPARAM>> s;
    for (const Mensaje& m : mensajes)
      if (m.vista == vista) s.emplace_back(m.nombre, m.w);
    return s;
  }
};

Grabacion& GetGrabacion();

// The host and child chart view: its content is one text.
class CVistaGrabadora : public CView {
  DECLARE_DYNCREATE(CVistaGrabadora)
public:
  CString m_strContenido;
  void OnDraw(CDC*) override {}
  void Serialize(CArchive& ar) override;

protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// A view class the registry cannot create: a child of it is never made.
class CVistaSinCreacion : public CView {
  DECLARE_DYNAMIC(CVistaSinCreacion)
public:
  void OnDraw(CDC*) override {}
};

class CAdmGraficoFalso : public CAdmGraficoAbstract {
public:
  CYrbEV* GetEspacioVirtual() override { return nullptr; }
  int GetNumDatasGraficos() override { return 0; }
  int GetCompresionEV() override { return 0; }
  int GetTipoCompresionEV() override { return 0; }
  int GetEstado() override { return estado; }
  BOOL IsDisposicionDiferida() override { return diferida; }
  CView* GetVista() override { return vista; }
  void SetModificado(int n) override { modificado += n; }
  CPrintGDI* GetPrintGDI() override { return impresion; }
  void GetRectImpresion(CRect* pRect) override { *pRect = rectImpresion; }

  CView* vista = nullptr;
  int estado = ESTADO_GRAFICO_NORMAL;
  BOOL diferida = FALSE;
  int modificado = 0;
  CPrintGDI* impresion = nullptr;
  CRect rectImpresion;
};

class GraficoTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // A chart window: a frame of 800 x 600 holding the view (made here) on the test's document.
  CView* CrearAnfitrion(CView* vista);
  // An embedded chart on the manager, made as the engine makes it (InitInstance after creation).
  std::unique_ptr<COGGrafico> Crear(CAdmGraficoAbstract* adm);
  // The drawing tool's press, drag and release.
  static void Dibujar(COGGrafico& o, CPoint desde, CPoint hasta);
  static CVistaGrabadora* Hijo(COGGrafico& o) { return dynamic_cast<CVistaGrabadora*>(o.GetHijo()); }
  // The child's window in its parent's client coordinates.
  static CRect RectHijo(COGGrafico& o);

  CDocument doc_;
  std::vector<CFrameWnd*> marcos_;
  std::vector<std::shared_ptr<bool>> vivos_;
  CAdmGraficoFalso adm_;
};

}  // namespace graficotest
