// CMultiGraphDoc: the document of a chart window. Its sheets are the CMultiGraphView pages of the
// chart frame's tab container; it lives either as a chart file of its own (a ".cgd" compound file
// anywhere on disk: the path has a folder part) or inside the workspace file, as the sub-storage of
// its bare name (DefaultMG0.cgd) in the workspace's "Graphics" storage.
//
// The chart storage (both homes):
//   "Version"  stream   the 1312-byte tagVERSION_DOCUMENTO, written when the storage is created
//   "MGDFile"  stream   the document archive, replaced on every save
//   "Files"    storage  one stream per chart object with data of its own (OGF1.cgd, OGF2.cgd, ...)
//
// The document archive ("MGDFile"), an archive of strings (no count of sheets):
//   for each sheet in tab order whose serialisation flag is set:
//     the sheet record   command 100, field 800 = the tab title
//     the engine record  command 0 followed by the engine's own command (CMultiGraphView)
//     the engine data    version, byte length, bytes
//   the document record  command 400: 1871 active sheet, 2050-2053 the automatic sheet change (on,
//                        interval, direction, from the first sheet), 0 and 1 the splitter position
//
// Reading stops at the first damage: a cut record, a record that cannot be read, no document
// record at the end, or a sheet whose engine record is not the engine's (its data are passed over
// by their length, so what follows still reads right). The sheets read so far stay, the user is
// told once ("El gráfico %1 está dañado: sólo se ha podido leer una parte."), and the document
// never writes over the damaged original: Save of a chart file of its own becomes Save As, and a
// workspace save leaves that chart's storage as it was. The last record ending exactly at the end
// of the stream is the clean end.
//
// Object streams ("Files"): a chart object with data of its own (an embedded chart, a quote
// table) stores them in a stream of its name. A stream that is missing or cannot be read leaves
// the object empty and the chart opens all the same; the user is told once which streams could
// not be read ("El gráfico %1 no ha podido leer los datos guardados en "OGF1.cgd": ...").
//
// A save into another home (Save As of a workspace chart or of a chart file) takes the object streams
// of "Files" along from the storage the chart came from.
//
// Saving is safe: the chart storage is opened transacted and committed only once the whole archive
// was written; the storage layer then writes the whole compound file beside the target and renames
// it over the target. A failed save writes nothing, reports the failure, keeps the document
// modified and answers failure, also while its frame is closing (the frame then stays open).
//
// Storage opens nest (a save that stores an object, an object request inside a load): the first
// open opens the storage, the others take one more reference on it, and each release gives one
// back; the storage layer opens an element only once.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "chartbase/wksmanagerabstract.h"
#include "storage/storage.h"
#include "ui/docview/doc.h"

#include <vector>

class CArchive;
class CMotorHoja;
class CMultiGraphChildFrm;
class CMultiGraphView;
class COXTabViewContainer;
class CWnd;
struct tagBLOQUE_OBJETO;

// What a chart document needs of the workspace manager. The program's manager answers it; a chart
// document without one lives only as a chart file of its own (a new chart is still named as a
// workspace chart, and Save As gives it a file).
class CWorkspaceGraficos {
public:
  virtual ~CWorkspaceGraficos() = default;
  // 0 idle, 1 opening, 2 saving.
  virtual int GetOperacion() = 0;
  // The workspace file's storages are open.
  virtual BOOL IsStorageAbierto() = 0;
  // Opens the workspace file's storages (bCrear: to write, making the file when missing); with
  // bNombrar an untitled workspace must first be given a name (the question and the save dialog).
  // FALSE when refused or failed (already reported).
  virtual BOOL AbrirStorage(BOOL bCrear, BOOL bNombrar) = 0;
  // Closes them again; bEscrituraCorrecta FALSE: what was written failed, nothing may replace a
  // file the workspace has not written yet.
  virtual void CerrarStorage(BOOL bEscrituraCorrecta = TRUE) = 0;
  // The "Graphics" storage while the storages are open, else null.
  virtual IStorage* GetStorageGraficos() = 0;
  // The workspace's name ("Default" while untitled).
  virtual CString GetNombre() = 0;
  // The workspace file's path; empty when the workspace has no file of its own to tell.
  virtual CString GetRuta() { return CString(); }
  virtual int Registrar(CWnd* pWnd) = 0;
  virtual int DesRegistrar(CWnd* pWnd) = 0;
  // The version record and the progress bar.
  virtual CWksManagerAbstract* GetManager() = 0;
};

class CWksManager;

// The program's workspace manager as a chart document uses it.
class CWorkspaceGraficosWks : public CWorkspaceGraficos {
public:
  explicit CWorkspaceGraficosWks(CWksManager& wks) : m_Wks(wks) {}
  int GetOperacion() override;
  BOOL IsStorageAbierto() override;
  BOOL AbrirStorage(BOOL bCrear, BOOL bNombrar) override;
  void CerrarStorage(BOOL bEscrituraCorrecta = TRUE) override;
  IStorage* GetStorageGraficos() override;
  CString GetNombre() override;
  CString GetRuta() override;
  int Registrar(CWnd* pWnd) override;
  int DesRegistrar(CWnd* pWnd) override;
  CWksManagerAbstract* GetManager() override;

private:
  CWksManager& m_Wks;
};

namespace orv {

// A sheet as the chart archive sees it.
class CHojaArchivo {
public:
  virtual ~CHojaArchivo() = default;
  virtual BOOL GetSerializarHoja() = 0;
  // The fields of the sheet record (800 = title), without header.
  virtual CString GetComandoHoja() = 0;
  virtual void SetComandoHoja(const CString& comando) = 0;
  // Writes, or reads, the engine record and data. Reading answers FALSE when the record was not
  // the engine's (the data were passed over); nAvance: the length of the record read.
  virtual void EscribirMotor(CArchive& ar) = 0;
  virtual BOOL LeerMotor(CArchive& ar, int& nAvance) = 0;
};

// Where a chart archive is read into.
class CDestinoArchivoGrafico {
public:
  virtual ~CDestinoArchivoGrafico() = default;
  // Sheet j (0 the first), added when the chart has fewer; null when it cannot be had.
  virtual CHojaArchivo* GetHoja(int j) = 0;
  virtual void SetComandoDocumento(const CString& comando) = 0;
  // The progress of the load: n more bytes read.
  virtual void Avanzar(int n) = 0;
};

// What reading a chart archive found.
struct tagLECTURA_GRAFICO {
  int nHojas = 0;        // sheet records read
  BOOL bDanado = FALSE;  // it stopped at damage, or lacked its document record
};

void EscribirArchivoGrafico(CArchive& ar, const std::vector<CHojaArchivo*>& hojas, const CString& comandoDocumento);
tagLECTURA_GRAFICO LeerArchivoGrafico(CArchive& ar, CDestinoArchivoGrafico& destino);

inline constexpr const char* kStreamArchivoGrafico = "MGDFile";
inline constexpr const char* kStorageArchivos = "Files";
// The storage of the workspace file that holds its charts.
inline constexpr const char* kStorageGraficosWorkspace = "Graphics";

}  // namespace orv

class CMultiGraphDoc : public CDocument {
  DECLARE_DYNCREATE(CMultiGraphDoc)
public:
  CMultiGraphDoc();
  ~CMultiGraphDoc() override;

  // The workspace manager of every chart document (the main frame's); null: none.
  static void SetWorkspace(CWorkspaceGraficos* pWks);
  static CWorkspaceGraficos* GetWorkspace();

  // ---- framework
  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(const char* lpszPathName) override;
  BOOL OnSaveDocument(const char* lpszPathName) override;
  void OnCloseDocument() override;
  BOOL SaveModified() override;
  // Modified: the document's own flag (sheets added, inserted, deleted, renamed) or a change the
  // user made to a written sheet's chart (compression, calculations, drawings, settings: its
  // engine's flag). A chart never saved anywhere counts only its own flag: all of it is new, and
  // the workspace writes it whole (Save asks it a name). Clearing the flag (a load, a save, a
  // declined save) clears the engines' too.
  BOOL IsModified() override;
  void SetModifiedFlag(BOOL bModified = TRUE) override;
  BOOL CanCloseFrame(CFrameWnd* pFrame) override;
  BOOL DoSave(const char* lpszPathName, BOOL bReplace = TRUE) override;
  BOOL DoFileSave() override;
  void SetPathName(const char* lpszPathName, BOOL bAddToMRU = TRUE) override;
  void SetTitle(const char* lpszTitle) override;
  CFile* GetFile(const char* lpszFileName, UINT nOpenFlags, CFileException* pError) override;
  void ReleaseFile(CFile* pFile, BOOL bAbort) override;
  void Serialize(CArchive& ar) override;

  // 57603: Save; a chart never saved anywhere (new, not yet in the workspace nor a file of its own)
  // asks for a name as Save As does, and Save is enabled for it.
  void OnGuardar();
  // 57604: Save As (a workspace chart is proposed in Documentos/Graficos/ under its bare name);
  // once saved the window is titled after its file.
  void OnGuardarComo();
  void OnUpdateGuardar(CCmdUI* pCmdUI);

  // ---- own operations
  // The fields of the document record (1871, 2050-2053, 0, 1) without header; empty without frame.
  CString GetComandoDocumento();
  // Applies the fields of the document record; then the frame restarts its automatic change.
  void SetComandoDocumento(CString comando);
  // Loads or stores a chart object's data in its stream of "Files" (the view's 0x20000 / 0x20001).
  BOOL CargarObjeto(tagBLOQUE_OBJETO* pBloque);
  BOOL GuardarObjeto(tagBLOQUE_OBJETO* pBloque);
  // 1 when the chart lives inside the workspace.
  int IsEnWorkspace() const { return m_bStandalone ? 0 : 1; }
  // The length of a chart's "MGDFile" stream: a path with a folder part opens that file, a bare
  // name the sub-storage of that name in pStorage. 0 when it cannot be opened.
  static long LongitudDatosGrafico(IStorage* pStorage, CString ruta);

  // ---- state
  BOOL IsStandalone() const { return m_bStandalone; }
  BOOL IsCerrando() const { return m_bCerrando; }
  BOOL IsFallido() const { return m_bFallido; }
  // The chart read from its storage was damaged: it never writes over it.
  BOOL IsDanado() const { return m_bDanado; }
  const tagVERSION_DOCUMENTO& GetVersion() const { return m_Version; }
  IStorage* GetStorage() const { return m_pRaiz; }
  IStorage* GetStorageArchivos() const { return m_pArchivos; }
  int GetAperturas() const { return m_nAperturas; }
  CMultiGraphChildFrm* GetMarco() const;
  COXTabViewContainer* GetContenedor() const;
  // The engines of the sheets the document writes, in tab order.
  std::vector<CMotorHoja*> GetMotoresHojas() const;

  // ---- names
  // A new workspace chart's name: <workspace>MG<n>.cgd, n from one counter of the program, the
  // first name not among the elements of pGraficos (exact comparison) or, without it, not a file
  // of that relative name.
  static CString NombreNuevoGrafico(IStorage* pGraficos, const CString& workspace);
  // The counter's next value (tests start it where they need).
  static void SetContadorNombres(long n);
  // A new object stream's name in "Files": OGF<n>.cgd, n from 1, the first not there.
  static CString NombreNuevoObjeto(IStorage* pArchivos);

  // ---- the chart storage (nested opens share it)
  // Opens the chart storage; bCrear allows making it when missing. FALSE after reporting a failure.
  BOOL AbrirStorage(BOOL bCrear);
  // Gives back one open; the last one commits what was written when bConfirmar and nothing failed.
  void LiberarStorage(BOOL bConfirmar = FALSE);

protected:
  // The storage result of opening (or making) the chart storage.
  HRESULT AbrirRaiz(BOOL bCrear, BOOL& bCreado);
  void InformarErrorStorage(HRESULT hr);
  // Copies the object streams of the chart storage the chart was last read from or written to into
  // the open storage's "Files" (a save into another home). S_OK when there was nothing to copy.
  HRESULT CopiarArchivosDelHogar();
  // The path of the workspace file the charts live in now (empty without one).
  static CString RutaWorkspace();
  BOOL SerializarObjeto(tagBLOQUE_OBJETO* pBloque, BOOL bGuardar);
  // Reads an object from its stream of the open "Files" storage. A stream that is missing, cut,
  // or (for a chart view) holds no whole sheet is reported by name and leaves the object as it was.
  BOOL CargarStream(const CString& nombre, CObject* pObjeto);
  // Notes a stream that could not be read; while the chart opens, the report waits until it is open.
  void ObjetoIlegible(const CString& nombre);
  // Tells the user, once, the streams noted so far, and forgets them.
  void InformarObjetosIlegibles();
  void Registrar(BOOL bRegistrar);

  BOOL m_bStandalone = FALSE;
  tagVERSION_DOCUMENTO m_Version;
  IStorage* m_pRaiz = nullptr;
  IStorage* m_pArchivos = nullptr;
  int m_nAperturas = 0;
  BOOL m_bCerrando = FALSE;
  BOOL m_bFallido = FALSE;
  // Made by New and not saved anywhere yet (neither in the workspace nor as a file).
  BOOL m_bNuevo = FALSE;
  BOOL m_bDanado = FALSE;
  BOOL m_bErrorEscritura = FALSE;  // a write failed during this open of the storage
  BOOL m_bConfirmar = FALSE;       // something was written during this open of the storage
  BOOL m_bRegistrado = FALSE;
  CWnd* m_pMarcoRegistrado = nullptr;
  // Object streams that could not be read, reported once the chart is open.
  BOOL m_bAbriendo = FALSE;
  std::vector<CString> m_aObjetosIlegibles;
  // The chart file the storage was last read from or written to; a save to another path makes
  // the file there anew, replacing what it held only when the whole chart was written.
  CString m_strArchivoStorage;
  BOOL m_bArchivoNuevo = FALSE;
  // Where the chart storage was last opened whole (read, or written without failure): the path of
  // a chart file or the bare name in the workspace; empty while the chart has no storage yet.
  CString m_strHogar;
  BOOL m_bHogarEnWorkspace = FALSE;
  // The workspace file the home lies in (a workspace saved under another name leaves it behind).
  CString m_strHogarWorkspace;

  DECLARE_MESSAGE_MAP()
};
