#include "app/estadistica2.h"

#include "app/comandosmarco.h"
#include "app/halvarinapp.h"
#include "app/mainfrm.h"
#include "app/plantillas.h"
#include "app/resource.h"
#include "base/msgbox.h"
#include "base/paths.h"
#include "base/strtable.h"
#include "chartengine/admfuentesabstract.h"
#include "charts/multigraphview.h"
#include "statistics/estadistica.h"
#include "systemsengine/dialogoseleccionsistemas.h"
#include "systemsengine/estadisticaview.h"
#include "systemsengine/sistema.h"
#include "transformer/stk2txt.h"
#include "ui/core/cmdtarget.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/frameids.h"
#include "utilkit/appdir.h"

#include <map>

namespace {

CMainFrame* Marco() {
  CHalvarinApp* app = GetApp();
  return app ? app->GetMainFrame() : nullptr;
}

constexpr UINT ID_CONVERTIR_ESTADISTICA = 24704;

// The names of the result items; a triple's representations and the histogram's entries add
// their own words. The fields that no step of the calculator fills (241 to 246, 249 and 265) are
// not listed: they would always read 0.
const std::map<int, const char*>& NombresResultados() {
  static const std::map<int, const char*> nombres = {
      {200, "Días del periodo"},
      {201, "Número de negocios"},
      {202, "Negocios ganadores"},
      {203, "Negocios perdedores"},
      {204, "Negocios largos"},
      {205, "Negocios cortos"},
      {206, "Variación de comprar y mantener"},
      {207, "Beneficio neto"},
      {208, "Beneficio neto de los largos"},
      {209, "Beneficio neto de los cortos"},
      {210, "Beneficio bruto"},
      {211, "Pérdida bruta"},
      {212, "Negocio medio"},
      {213, "Ganancia media"},
      {214, "Pérdida media"},
      {215, "Negocio corto medio"},
      {216, "Negocio largo medio"},
      {217, "Varianza de los resultados"},
      {218, "Mayor ganancia"},
      {219, "Mayor pérdida"},
      {220, "Neto por día natural x 1,443"},
      {221, "Neto por día natural"},
      {222, "Neto por mes"},
      {223, "Neto por año"},
      {224, "Negocios por día natural / 1,443"},
      {225, "Negocios por mes"},
      {226, "Negocios por año"},
      {227, "Días naturales por negocio x 1,443"},
      {228, "Negocios por el inverso, por día"},
      {229, "Fracción de ganadores"},
      {230, "Razón ganancia/pérdida ponderada por raíz"},
      {231, "Razón ganancia/pérdida ponderada por probabilidad"},
      {232, "Ganancia media / pérdida media"},
      {233, "Neto de los largos / neto de los cortos"},
      {234, "Neto menos comprar y mantener"},
      {235, "Pendiente del resultado acumulado"},
      {236, "Máxima caída"},
      {237, "Rachas perdedoras terminadas"},
      {238, "Rachas terminadas (% de los perdedores)"},
      {239, "Índice de rachas perdedoras"},
      {240, "Rachas perdedoras de"},
      {247, "Índice caída-mes"},
      {248, "Índice de comisión"},
      {250, "Racha perdedora más larga"},
      {251, "Máxima subida"},
      {252, "Racha ganadora más larga"},
      {253, "Máximo de contratos"},
      {254, "Barras del periodo"},
      {255, "Tiempo en el mercado"},
      {256, "Barras por negocio"},
      {257, "Barras por ganador"},
      {258, "Barras por perdedor"},
      {262, "Máximo del neto acumulado"},
      {263, "Fecha de la máxima caída (importe)"},
      {264, "Fecha de la máxima caída (%)"},
  };
  return nombres;
}

// A triple's representations: the trades' whole results, their results in per cent of the entry
// price, and their points per contract, every trade's scaled by one factor, the last trade's exit
// price over the first trade's entry price.
const char* const kRepresentaciones[3] = {" (importe)", " (%)", " (puntos x última salida / primera entrada)"};
const char* const kHistograma[3] = {" (número)", " (% de las rachas)", " (% de los negocios)"};

// Representations that are not what the rest of their kind is: a name of their own, or left out
// (null) when they hold no figure of their own.
struct tagREPRESENTACION_PROPIA {
  int nId;
  int nVariante;
  const char* nombre;
};
constexpr tagREPRESENTACION_PROPIA kPropias[] = {
    // The change of the price itself, in points, not the trades' amount; its third representation
    // repeats the per cent.
    {206, CEstadistica::VARIANTE_0, "Variación de comprar y mantener (puntos)"},
    {206, CEstadistica::VARIANTE_0 + 2, nullptr},
    // The scaled points less the per-cent change of buying and holding.
    {234, CEstadistica::VARIANTE_0 + 2,
     "Neto menos comprar y mantener (puntos x última salida / primera entrada, menos el %)"},
    // Not tracked: always 0.
    {262, CEstadistica::VARIANTE_0 + 2, nullptr},
};

const tagREPRESENTACION_PROPIA* Propia(int nId, int nVariante) {
  for (const tagREPRESENTACION_PROPIA& p : kPropias)
    if (p.nId == nId && p.nVariante == nVariante) return &p;
  return nullptr;
}

// The exit dates of the trades that set the largest drawdowns.
BOOL EsFecha(int nId) { return nId == 263 || nId == 264 ? TRUE : FALSE; }

// The figures per calendar day, small over a history of years: up to 4 decimals.
bool PorDia(int nId) { return nId == 220 || nId == 221 || nId == 224 || nId == 227 || nId == 228; }

}  // namespace

// ---- registration and the commands --------------------------------------------------------------

std::vector<tagRESULTADO_ESTADISTICA> orv::app::ResultadosEstadistica() {
  std::vector<tagRESULTADO_ESTADISTICA> r;
  for (const auto& [id, nombre] : NombresResultados()) {
    switch (CEstadistica::GetClaseResultado(id)) {
      case CEstadistica::RESULTADO_ENTERO:
        r.push_back({id, CEstadistica::VARIANTE_0, 0, TRUE, nombre, 2, EsFecha(id)});
        break;
      case CEstadistica::RESULTADO_REAL:
        r.push_back({id, CEstadistica::VARIANTE_0, 0, FALSE, nombre, PorDia(id) ? 4 : 2});
        break;
      case CEstadistica::RESULTADO_TERNA:
        for (int k = 0; k < 3; ++k) {
          const int variante = CEstadistica::VARIANTE_0 + k;
          const tagREPRESENTACION_PROPIA* propia = Propia(id, variante);
          if (propia != nullptr && propia->nombre == nullptr) continue;
          r.push_back({id, variante, 0, FALSE,
                       propia != nullptr ? CString(propia->nombre) : CString(nombre) + kRepresentaciones[k],
                       PorDia(id) ? 4 : 2});
        }
        break;
      case CEstadistica::RESULTADO_HISTOGRAMA:
        // A losing run counts up to nine, so the histogram's tenth entry is never filled.
        for (int j = 0; j < CEstadistica::ENTRADAS_HISTOGRAMA - 1; ++j) {
          CString entrada;
          // Entry 8 also counts the longer runs.
          if (j == 8) entrada.Format("%s %d o más negocios", nombre, j + 1);
          else entrada.Format("%s %d negocio%s", nombre, j + 1, j == 0 ? "" : "s");
          for (int k = 0; k < 3; ++k)
            r.push_back({id, CEstadistica::VARIANTE_0 + k, j, k == 0 ? TRUE : FALSE, entrada + kHistograma[k]});
        }
        break;
      case CEstadistica::RESULTADO_NINGUNO:
        break;
    }
  }
  return r;
}

CString orv::app::RutaEstadistica(const CString& info) {
  return GetAppDirectory() + "Datos/Estadistica/" + NombreArchivoSistema(info) + ".stk";
}

std::vector<tagFUENTE_DATOS> orv::app::SistemasElegibles(const std::vector<tagFUENTE_DATOS>& sistemas) {
  std::vector<tagFUENTE_DATOS> r;
  for (const tagFUENTE_DATOS& f : sistemas) {
    const auto* sistema = dynamic_cast<const CSistema*>(f.Fuente);
    if (sistema && sistema->GetExcluido()) continue;
    r.push_back(f);
  }
  return r;
}

CDocument* orv::app::AbrirEstadistica(const std::vector<tagFUENTE_DATOS>& sistemas) {
  CHalvarinApp* app = GetApp();
  CDocTemplate* plantilla = app ? app->GetPlantilla(IDR_PLANTILLA_ESTADISTICA) : nullptr;
  if (!plantilla) return nullptr;
  auto* doc = dynamic_cast<CEstadisticaDoc2*>(plantilla->OpenDocumentFile(nullptr));
  if (!doc) return nullptr;
  if (!doc->SeleccionarSistema(sistemas)) {
    // No system: the empty window goes again.
    doc->OnCloseDocument();
    return nullptr;
  }
  return doc;
}

void orv::app::RegistrarEstadistica(CComandosMarco& comandos) {
  SetClasesPlantilla(IDR_PLANTILLA_ESTADISTICA, RUNTIME_CLASS(CEstadisticaDoc2), RUNTIME_CLASS(CEstadisticaFrame),
                     RUNTIME_CLASS(CEstadisticaView));
  ::RegistrarEstadistica([]() -> CFuenteDatos* { return new CEstadistica(nullptr, 0); }, ResultadosEstadistica());
  CMultiGraphView::SetEstadistica(
      [](CMultiGraphView*, const std::vector<tagFUENTE_DATOS>& sistemas) { AbrirEstadistica(sistemas); });
  comandos.RegistrarOperacion(ID_CONVERTIR_ESTADISTICA, [] { CStk2Txt(AfxGetMainWnd()).Translate(); });
}

// ---- the document -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CEstadisticaDoc2, CEstadisticaDoc)

BEGIN_MESSAGE_MAP(CEstadisticaDoc2, CEstadisticaDoc)
ON_COMMAND(ID_FILE_OPEN, &CEstadisticaDoc2::OnAbrirInerte)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, &CEstadisticaDoc2::OnUpdateGuardar)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, &CEstadisticaDoc2::OnUpdateSiempre)
END_MESSAGE_MAP()

void CEstadisticaDoc2::RegistrarMarco(BOOL bRegistrar) {
  CMainFrame* marco = Marco();
  CFrameWnd* propio = GetFrame(this);
  if (!marco || !propio) return;
  if (bRegistrar) marco->GetWksManager().Registrar(propio);
  else marco->GetWksManager().DesRegistrar(propio);
}

BOOL CEstadisticaDoc2::OnNewDocument() {
  if (!CEstadisticaDoc::OnNewDocument()) return FALSE;
  RegistrarMarco(TRUE);
  return TRUE;
}

BOOL CEstadisticaDoc2::OnOpenDocument(const char* lpszPathName) {
  if (!CEstadisticaDoc::OnOpenDocument(lpszPathName)) return FALSE;
  POSITION pos = GetFirstViewPosition();
  if (auto* vista = dynamic_cast<CEstadisticaView*>(pos ? GetNextView(pos) : nullptr)) {
    // The report's index page (made when the file was read), whatever the case of its extension.
    vista->Navigate2(CString(orv::ResolvePath((GetNombreInforme() + ".HTM").View())));
  }
  RegistrarMarco(TRUE);
  return TRUE;
}

void CEstadisticaDoc2::OnCloseDocument() {
  RegistrarMarco(FALSE);
  CEstadisticaDoc::OnCloseDocument();
}

// A report made from a chart's system is what the chart shows: nobody changed it, so closing it
// asks nothing (the chart makes it again); Save and Save As keep it as a file.
void CEstadisticaDoc2::SetSistema(const tagFUENTE_DATOS& fuente) {
  CEstadisticaDoc::SetSistema(fuente);
  SetPathName(orv::app::RutaEstadistica(GetInfo()), TRUE);
  Inicializate();
  m_bSinGuardar = TRUE;
}

BOOL CEstadisticaDoc2::SeleccionarSistema(const std::vector<tagFUENTE_DATOS>& sistemas) {
  const std::vector<tagFUENTE_DATOS> elegibles = orv::app::SistemasElegibles(sistemas);
  if (elegibles.empty()) return FALSE;
  std::size_t elegido = 0;
  if (elegibles.size() > 1) {
    CDialogSeleccionSistemas dlg(elegibles, AfxGetMainWnd());
    if (dlg.DoModal() != IDOK || dlg.GetIndiceSistema() < 0 ||
        dlg.GetIndiceSistema() >= static_cast<int>(elegibles.size()))
      return FALSE;
    elegido = static_cast<std::size_t>(dlg.GetIndiceSistema());
  }
  const tagFUENTE_DATOS copia = elegibles[elegido];
  SetSistema(copia);
  return TRUE;
}

BOOL CEstadisticaDoc2::SaveModified() {
  if (!IsModified()) return TRUE;
  CString nombre = GetPathName();
  if (nombre.IsEmpty()) nombre = GetTitle();
  if (nombre.IsEmpty()) nombre = orv::FrameworkString(AFX_IDS_UNTITLED);
  CString pregunta;
  const char* args[] = {nombre.GetString()};
  AfxFormatStrings(pregunta, orv::FrameworkString(AFX_IDP_ASK_TO_SAVE), args, 1);
  switch (AfxMessageBox(pregunta, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
      // The window stays open, so it stays in the workspace.
      return FALSE;
    case IDYES:
      if (!DoFileSave()) return FALSE;
      return TRUE;
    default:
      SetModifiedFlag(FALSE);
      RegistrarMarco(FALSE);
      return TRUE;
  }
}

BOOL CEstadisticaDoc2::DoSave(const char* lpszPathName, BOOL bReplace) {
  // The statistics folder may not be there yet.
  VerifyPath(GetAppDirectory() + "Datos/Estadistica/");
  if (!CEstadisticaDoc::DoSave(lpszPathName, bReplace)) return FALSE;
  m_bSinGuardar = FALSE;
  return TRUE;
}

void CEstadisticaDoc2::OnAbrirInerte() {}

void CEstadisticaDoc2::OnUpdateGuardar(CCmdUI* pCmdUI) { pCmdUI->Enable(IsModified() || m_bSinGuardar); }

void CEstadisticaDoc2::OnUpdateSiempre(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
