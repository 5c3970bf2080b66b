// The program's engine (CAdministradorGrafico with its source creator and data-source manager) as
// the chart sheet's commands use it.
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"
#include "chartengine/creadorabstract.h"
#include "charts/multigraphview_comandos.h"

namespace {

// Puts a CAdministradorGrafico behind the command interface, so the sheet's commands work without
// knowing the engine's class. Most calls pass straight to the engine, while insertions go to its
// source creator, the trading systems come from its source manager and the tool and role codes
// from the shared class registry. Changes made here directly on the selected object end in one
// common step that marks the chart modified and asks for a repaint. The engine pointer is the only
// state kept.
constexpr int kClaseSistema = 3;

// The engine is borrowed: its pointer is neither tested nor deleted here, so it must not be null
// and the engine must outlive every call made through this object.
class CComandosPrograma : public CMotorComandos {
public:
  explicit CComandosPrograma(CAdministradorGrafico* pMotor) : m(pMotor) {}

  // The registry answers, not the engine, so the code does not depend on which sheet asks.
  int GetTipoHerramienta(int n) override { return CRegistroObjetos::Instancia().GetTipoHerramienta(n); }
  int GetTipoRol(int n) override { return CRegistroObjetos::Instancia().GetTipoRol(n); }

  int GetNumDatasGraficos() override { return m->GetNumDatasGraficos(); }
  int GetHerrDibActiva() override { return m->GetHerrDibActiva(); }
  BOOL IsLocked() override { return m->IsLocked(); }
  int GetNumeroVentanas() override { return m->GetNumeroVentanas(); }
  int GetIdxVentanaActiva() override { return m->GetIdxVentanaActiva(); }
  int GetTipoCompresionEV() override { return m->GetTipoCompresionEV(); }
  std::vector<tagFUENTE_DATOS> GetSistemas() override {
    std::vector<tagFUENTE_DATOS> r;
    CAdmFuentesAbstract* fuentes = m->GetAdmFuentes();
    // Without a source manager the result is an empty list, the same as for a chart with no
    // systems.
    if (fuentes == nullptr) return r;
    CArray<tagFUENTE_DATOS> lista;
    fuentes->GetListaFuentes(&lista, kClaseSistema);
    // Copies the engine's CArray into the vector the interface promises, in the same order.
    for (INT_PTR i = 0; i < lista.GetSize(); ++i) r.push_back(lista[i]);
    return r;
  }

  // With no source creator the four insertions return 0, which callers read as nothing inserted,
  // distinct from the -1 of a cancelled dialog.
  int InsertarIndicador() override { return Creador() ? Creador()->InsertarIndicador() : 0; }
  int InsertarEstudio() override { return Creador() ? Creador()->InsertarEstudio() : 0; }
  int InsertarSistema() override { return Creador() ? Creador()->InsertarSistema() : 0; }
  int InsertarSerie(int t, int v) override { return Creador() ? Creador()->InsertarSerie(t, v) : 0; }

  // The new panel's pointer is reduced to a yes or no; this object keeps no hold on the panel.
  BOOL NuevaLista(int n, const CString& ruta) override { return m->NuevaLista(n, ruta) != nullptr; }
  BOOL NuevoTicker() override { return m->NuevoTicker() != nullptr; }
  BOOL NuevoExplorer() override { return m->NuevoExplorer() != nullptr; }
  BOOL NuevoOptimizer() override { return m->NuevoOptimizer() != nullptr; }

  BOOL GetMostrarHuecosEV() override { return m->GetMostrarHuecosEV(); }
  void SetMostrarHuecosEV(BOOL b, int r) override { m->SetMostrarHuecosEV(b, r); }
  BOOL IsInspectorVisible() override { return m->IsInspectorVisible(); }
  void SetInspectorVisible(BOOL b) override { m->SetInspectorVisible(b); }
  int GetNumBarrasVisibles() override { return m->GetNumBarrasVisibles(); }
  // The repaint argument stops here, since this engine call is given the count alone.
  void SetNumBarrasVisibles(int n, int) override { m->SetNumBarrasVisibles(n); }
  BOOL GetMostrarCruz() override { return m->GetMostrarCruz(); }
  void SetMostrarCruz(BOOL b) override { m->SetMostrarCruz(b); }
  int OnMostrarPropiedades(int a, int b) override { return m->OnMostrarPropiedades(a, b); }
  BOOL IsEditorPropiedadesVisible() override { return m->IsEditorPropiedadesVisible(); }
  int OnMostrarPropiedadesEntorno(int a, int b) override { return m->OnMostrarPropiedadesEntorno(a, b); }
  void LimpiarPantalla() override { m->LimpiarPantalla(); }
  // The lines prolong to either side.
  BOOL IsProlongableSelectedObject() override {
    CObjetoGrafico* o = m->GetObjetoSeleccionado();
    // Other kinds of object, and an empty selection, count as not prolongable; the two methods
    // below rely on this test before they use the selected object.
    return o != nullptr && (o->IsTypeObject(OG_LINEA) || o->IsTypeObject(OG_RECTA_REGRESION) ||
                            o->IsTypeObject(OG_CANAL_REGRESION));
  }
  BOOL TestProlongado(int bAdelante) override {
    if (!IsProlongableSelectedObject()) return FALSE;
    CObjetoGrafico* o = m->GetObjetoSeleccionado();
    // Forward means the right end and backward the left, so TestProlongado(0) reports on the left.
    // An object that cannot be prolonged has already given FALSE.
    return bAdelante ? o->GetProlongarDerecha() : o->GetProlongarIzquierda();
  }
  void ProlongarObjeto(int bAdelante, BOOL b) override {
    // Returning here keeps a command without a suitable line from marking the chart modified.
    if (!IsProlongableSelectedObject()) return;
    CObjetoGrafico* o = m->GetObjetoSeleccionado();
    if (bAdelante)
      o->SetProlongarDerecha(b);
    else
      o->SetProlongarIzquierda(b);
    // The setters above are followed by this call so that the new look is both recorded as a
    // change and drawn.
    Cambiado(o);
  }
  // Works in two steps: the engine gives the object that draws the represented series, then tells
  // whether it is a data object.
  BOOL IsRepDataObject() override { return m->IsDataObject(m->GetObjectRepFDS()); }
  int GetHijoIndicatorFDS(int c, int s) override { return m->GetHijoIndicatorFDS(c, s); }
  int CreateIndicatorFDS(int c, int s) override { return m->CreateIndicatorFDS(c, s); }
  BOOL DeleteIndicatorFDS(int c, int s) override { return m->DeleteIndicatorFDS(c, s); }
  // Unlike prolonging, this takes whatever kind of object is selected; with no selection nothing
  // changes and the chart is not marked modified.
  void SetColorObjeto(COLORREF color) override {
    CObjetoGrafico* o = m->GetObjetoSeleccionado();
    if (o == nullptr) return;
    o->SetColor(color);
    Cambiado(o);
  }
  BOOL DesplegarComboSimbolosWnd(int x, int y) override { return m->DesplegarComboSimbolosWnd(x, y); }
  BOOL OnZoomMenosEV() override { return m->OnZoomMenosEV(); }
  BOOL IsEmptyZoomRecover() override { return m->IsEmptyZoomRecover(); }

  BOOL ExportarFormatoTexto(const CString& ruta, int s) override { return m->ExportarFormatoTexto(ruta, s); }
  BOOL ExportarFormatoImagen(const CString& ruta) override { return m->ExportarFormatoImagen(ruta); }
  BOOL VerGananciaSys(int n) override { return m->VerGananciaSys(n); }
  void UpdateVerGananciaSys(CCmdUI* p, int n) override { m->UpdateVerGananciaSys(p, n); }

  int CargarPlantilla(CArchive& ar, int v, int u) override { return m->CargarPlantilla(ar, m, v, u); }
  // Undoing a template goes through its own manager, which is used without a null test, so the
  // engine must have one whenever these two are called.
  BOOL CanUndoPlantilla() override { return m->GetGestorUndoPlantillas()->CanUndo(); }
  BOOL UndoPlantilla() override { return m->GetGestorUndoPlantillas()->Undo(); }
  void SetRepintar1Vez(int n) override { m->SetRepintar1Vez(n); }
  void OnNeedRepintar() override { m->OnNeedRepintar(); }
  // These two flags are static members of the engine class: setting them from one sheet changes
  // them for the engines of all the open sheets.
  void SetAbrirGraficoConPlantilla(BOOL b) override { CAdministradorGrafico::m_bAbrirGraficoConPlantilla = b; }
  void SetPlantillaEnGrafico(BOOL b) override { CAdministradorGrafico::m_bPlantillaEnGrafico = b; }

  BOOL HayObjetoSeleccionado() override { return m->GetObjetoSeleccionado() != nullptr; }
  BOOL BorrarObjetoSeleccionado() override { return m->BorrarObjetoSeleccionado(); }
  BOOL Cut() override { return m->Cut(); }
  BOOL Copy() override { return m->Copy(); }
  BOOL Paste() override { return m->Paste(); }
  BOOL UpdateCut() override { return m->UpdateCut(); }
  BOOL UpdateCopy() override { return m->UpdateCopy(); }
  BOOL UpdatePaste() override { return m->UpdatePaste(); }

  // The four references go straight to the engine, so the returned value is what tells the caller
  // whether they describe a bar.
  int GetDBInfoFromCursor(CPoint p, CString& s, int& t, long& f, long& h) override {
    return m->GetDBInfoFromCursor(p, s, t, f, h);
  }

private:
  // Asked of the engine at each use rather than stored, so a creator set or replaced later is
  // picked up. It may be null.
  CCreadorAbstract* Creador() { return m->GetCreadorFuentes(); }
  // An object changed its look: the chart is modified and its pane drawn again.
  void Cambiado(CObjetoGrafico* o) {
    m->SetModificado(1);
    // The pane is marked before the repaint is asked for, so that the request finds it already
    // dirty. An object without a pane skips this step, but the chart still counts as modified and
    // the repaint is still requested.
    if (CVentanaGrafico* v = m->VentanaDeObjeto(o)) v->SetSucia();
    m->OnNeedRepintar();
  }

  // Not owned; whoever created the engine destroys it.
  CAdministradorGrafico* m;
};

}  // namespace

namespace orv {

// The caller owns the returned adapter, but the engine stays with its own owner.
std::unique_ptr<CMotorComandos> CrearComandosPrograma(CAdministradorGrafico* pMotor) {
  return std::make_unique<CComandosPrograma>(pMotor);
}

}  // namespace orv
