// CDocumentoNoticias: the document of the news window.
//
// It knows the news agencies (one tab page each), registers their codes with the data server
// through a link object of its own (CEnlaceNoticias), receives the news records as ticks, takes
// them apart, filters them and hands each accepted item to the list of its agency's page, opens
// an item's story in the page's HTML pane, runs the filter dialog and keeps the window's layout
// and filters in its archive.
//
// The archive (Serialize), little-endian:
//   int32 active tab
//   count + int32 list heights: for each page, the current and the minimum height of its list
//   count + int32 column widths: for each page that has a list, the widths of its columns 0-3
//   strings: the type, priority, region and language filters
//   int32 n, then n pairs of strings: company code, company name
//   only when the window has listed urgent items: int32 kMarcaUrgentes, int32 m, then m times a
//   string (the agency code) and an int32 (the item's id), oldest first
// (counts and strings in the archive's own forms). Loading checks every count against the bytes
// left and against a limit (4,000 layout values, 10,000 companies, MAX_URGENTES urgent items) and
// takes the values only when the whole archive was read: a damaged file fails the open and
// changes nothing. A file that ends after the companies (one written before the urgent items were
// kept, or by a window that never listed one) has no urgent item listed.
//
// Urgent items. An urgent item ("U") brings the window to the front the first time the window
// lists it, not again: the urgent items it listed are kept (the newest MAX_URGENTES) and stored
// with the window, so that a window opened again (with its workspace) does not come to the front
// for the urgent items its query brings back, which it showed before it was saved. Listing an
// urgent item for the first time marks the document modified, so that saving the workspace keeps
// it.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/types.h"
#include "newsroom/noticia.h"
#include "ui/docview/doc.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <utility>

class CAdmDataVendor;
class CAdmMercados;
class CAdmSimbolos;
class CArchive;
class CChildFrameNoticias;
class CContenedorPestanas;
class CEnlaceNoticias;
class CFrameWnd;
class CObjectYrb;
class CVistaContenedor;

class CDocumentoNoticias : public CDocument {
  DECLARE_DYNCREATE(CDocumentoNoticias)
public:
  // Results of the document's operations.
  static constexpr int RESULTADO_SIN_PAGINA = -1000;      // no page, list or HTML pane for it
  static constexpr int RESULTADO_NO_DISPONIBLE = -101;    // deleting a news item is not offered
  static constexpr int RESULTADO_SIN_AGENCIAS = -400;     // the agencies file gave no agency

  // Bounds of what the document keeps and reads.
  static constexpr int MAX_IDS_RECIBIDOS = 100000;        // ids remembered to refuse duplicates
  static constexpr int MAX_VALORES_DISPOSICION = 4000;    // list heights or column widths in an archive
  static constexpr int MAX_EMPRESAS = 10000;              // companies in an archive
  static constexpr int MAX_URGENTES = 1000;               // urgent items kept as listed
  static constexpr std::int32_t kMarcaUrgentes = 0x01475255;  // "URG", 1

  CDocumentoNoticias();
  // Takes the own link object away from the data-server link and deletes it.
  ~CDocumentoNoticias() override;

  // ---- set-up by the application shell
  // Keeps the data-server link and hangs the own link object below it.
  void SetObjectYrb(CObjectYrb* pObjectYrb);
  // The own link object: the pages send their queries through it.
  CObjectYrb* GetObjectYrb() const;
  void SetMercados(std::shared_ptr<CAdmDataVendor> pVendors, std::shared_ptr<CAdmMercados> pMercados,
                   std::shared_ptr<CAdmSimbolos> pSimbolos);

  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(const char* lpszPathName) override;
  void OnCloseDocument() override;
  // Called by the frame once its tab container exists: keeps the frame and its container and
  // gives the frame this document.
  void OnInitialUpdate(CFrameWnd* pFrame);
  void Serialize(CArchive& ar) override;

  // ---- news
  // One record as the data server delivers it under an agency code: the end of a query's answer
  // ("XXX-END-XXX") or a news item. 0, or RESULTADO_SIN_PAGINA when the agency has no page or
  // list. A record without a positive decimal id or without its ten separators is refused: one
  // line in the error log, nothing added, 0.
  int NewNoticia(const CString& strCodigo, const CString& strRegistro);
  // Filters one news item and adds it to its agency's list. 0 (also when a filter or the
  // duplicate rule kept it out, or when its id text is not a positive decimal number, which is
  // logged), or RESULTADO_SIN_PAGINA.
  int NewNoticia(tagNoticia noticia);
  // A text pushed by the data server: lines "agency code TAB news record"; each line of one of
  // this document's agencies goes to NewNoticia, others are ignored. The number of lines taken.
  int RecibirNoticias(const CString& strTexto);
  // Opens the story of the news item in its page's HTML pane: its page of GetBasePaginas, or, when
  // there is no base address, a page that says why. 0 or RESULTADO_SIN_PAGINA.
  int ShowNoticia(UINT nId);
  int DelNoticia(UINT nId);
  // Where the story pages are: a base address, or an empty text with the reason in `error`. Here the
  // setting "Noticias"/"ServidorWeb" (there is no default: a port fixed in advance may be another
  // user's); the program gives the address its own data server announced.
  virtual CString GetBasePaginas(CString& error);
  // The address of a news item's story page: the base (without a scheme "https://" goes in front)
  // + "/web/asp/ConsultaNoticia.asp?Id=" + the id; empty for an empty base.
  static CString DireccionNoticia(CString base, UINT nId);
  // The same with the setting's base.
  static CString DireccionNoticia(UINT nId);
  // The page shown in place of a story that has no address to come from.
  static CString PaginaSinServidor(const CString& error);

  // ---- look-ups
  int FindAgenciaByCod(const CString& strCodigo) const;
  int FindAgenciaByName(const CString& strNombre) const;
  // The index of the agency of the listed news item with this id, or -1.
  int FindNoticiaAgencia(UINT nId) const;
  // The page of the news item's agency, or null.
  CVistaContenedor* GetViewNoticia(const tagNoticia& noticia) const;
  // The page of the agency of the listed news item with this id, or null.
  CVistaContenedor* GetViewNoticia(UINT nId) const;
  // Whether an id is among the received ids.
  BOOL IdRecibido(int nId) const { return m_idsRecibidos.Contiene(nId); }
  // Whether the window has listed the urgent item of that agency and id (in this run or before it
  // was saved), and the ones it has, oldest first.
  BOOL UrgenteListada(const CString& strAgencia, int nId) const;
  const std::deque<std::pair<CString, int>>& GetUrgentesListadas() const { return m_urgentes; }
  int GetNumeroIdsRecibidos() const { return m_idsRecibidos.GetSize(); }
  int GetNumeroNoticiasIndice() const { return static_cast<int>(m_indiceNoticias.size()); }

  // ---- filters and queries
  // The filter dialog; on OK the lists are emptied and every page queries again.
  void ConfigurarFiltros();
  // Every page, in tab order, sends its news query. 0.
  int RealizarConsultaNoticias();
  // Gives every page its query fields from the filters ("TODOS" travels as "*").
  void AsignarCamposConsulta();

  // ---- the steps of the document's life
  void Inicializar();
  void GetViews();
  void CargarAgenciasNoticias();
  // Reads <application directory>/Documentos/Noticias/agencias.txt: 0 when it gave an agency,
  // else RESULTADO_SIN_AGENCIAS.
  int CargarAgenciasArchivo();
  int CargarAgenciasDefecto();
  void CrearPestanas();
  void AplicarDisposicion();
  int RegistrarAgencias();
  int DesRegistrarAgencias();
  // Takes a record apart: fields separated by 0x02, the first ten each followed by one, the
  // headline the rest. The agency code is left to the caller; Completa tells whether all ten
  // separators were there.
  static tagNoticia ExtractNoticia(const CString& strRegistro);
  // Whether a taken-apart record may become a news item: an id that is a positive decimal number
  // (a record with fewer separators is used with the fields it has). `pMotivo` (optional)
  // receives why not.
  static BOOL RegistroAceptable(const tagNoticia& noticia, CString* pMotivo = nullptr);
  static void CadToNumerico(tagNoticia& noticia);
  // Whether the news item passes the type, company, language, region and priority filters.
  BOOL PasaFiltros(const tagNoticia& noticia) const;
  // Whether a type occurs inside the text of a type filter (so an empty type passes every filter);
  // "TODOS" lets every type pass.
  static BOOL TipoEnFiltro(const CString& strTipo, const CString& strFiltro);

  // ---- the document's state
  const CArray<tagAgenciaNoticias>& GetAgencias() const { return m_aAgencias; }
  CChildFrameNoticias* GetFrameNoticias() const { return m_pFrame; }
  CContenedorPestanas* GetContenedor() const { return m_pContenedor; }
  int GetPestanaActiva() const { return m_nPestanaActiva; }
  const CArray<int>& GetAnchosColumnas() const { return m_aAnchosColumnas; }
  const CArray<int>& GetAlturasListas() const { return m_aAlturasListas; }

  // The filters ("TODOS" lets everything pass; an empty region and an empty company list too).
  CString m_strFiltroTipo;
  CString m_strFiltroPrioridad;
  CString m_strFiltroRegion;
  CString m_strFiltroIdioma;
  CStringArray m_aCodigosEmpresas;
  CStringArray m_aNombresEmpresas;
  // Nonzero: every news item added sounds the default beep. Set by the application shell.
  int m_nBeep = 0;

private:
  // Drops a news item that left its list from the index.
  void OlvidarNoticia(int nId);

  CIdsRecibidos m_idsRecibidos{MAX_IDS_RECIBIDOS};
  std::deque<std::pair<CString, int>> m_urgentes;  // urgent items listed: agency code, id
  CArray<tagAgenciaNoticias> m_aAgencias;
  CObjectYrb* m_pObjectYrb = nullptr;    // the data-server link, not owned
  std::unique_ptr<CEnlaceNoticias> m_pEnlace;
  std::map<int, CString> m_indiceNoticias;  // id of a listed news item -> agency code
  std::shared_ptr<CAdmDataVendor> m_pVendors;
  std::shared_ptr<CAdmMercados> m_pMercados;
  std::shared_ptr<CAdmSimbolos> m_pSimbolos;
  int m_nPestanaActiva = 1;
  CArray<int> m_aAnchosColumnas;         // 4 per page with a list
  CArray<int> m_aAlturasListas;          // 2 per page
  CChildFrameNoticias* m_pFrame = nullptr;
  CContenedorPestanas* m_pContenedor = nullptr;
};
