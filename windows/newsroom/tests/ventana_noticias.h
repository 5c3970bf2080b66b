// The news window under test: a main MDI frame, the news template with a document that hangs its
// own link below a scripted data server, a frame that records what it is asked to show and how
// often it is brought to the front, a small web server for the story pages, and helpers that
// build news items.
#pragma once

#include "newsroom/childframenoticias.h"
#include "newsroom/contenedorpestanas.h"
#include "newsroom/documentonoticias.h"
#include "newsroom/gridnoticias.h"
#include "newsroom/noticia.h"
#include "newsroom/viewnoticias.h"
#include "newsroom/vistacontenedor.h"
#include "testsupport/app_folders.h"
#include "testsupport/paginas_prueba.h"
#include "ui/core/winapp.h"
#include "ui/docview/doctempl.h"
#include "yrbcore/objectyrb.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace newstest {

// The data server as far as the news window reaches it: whether it is reachable, the queries
// (event 6) and the codes registered.
class CServidorFalso : public CObjectYrb {
public:
  int conectado = 1;
  std::vector<std::string> consultas;
  std::vector<std::string> registrados;

  int GetConectado() override { return conectado; }
  int SubirEvento(int nEvento, LPARAM, void* p) override;
  int RegistrarSimbolo(st_registrar_simbolo registro, int) override;
};

// The news frame of the tests: records the stories asked for and the activations.
class CMarcoNoticiasPrueba : public CChildFrameNoticias {
  DECLARE_DYNCREATE(CMarcoNoticiasPrueba)
public:
  static std::vector<std::pair<UINT, int>> s_vistas;  // (id, row) of each OnVerNoticia
  static int s_activaciones;
  void OnVerNoticia(UINT id, int row) override;
  void ActivateFrame(int nCmdShow = -1) override;
};

// The news document of the tests: hangs its own link below the fixture's data server before the
// document is made or read, as the application's document does with the real client.
class CDocumentoNoticiasPrueba : public CDocumentoNoticias {
  DECLARE_DYNCREATE(CDocumentoNoticiasPrueba)
public:
  static CObjectYrb* s_servidor;
  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(const char* lpszPathName) override;
};

// The page service's stand-in: story pages titled "Noticia " and the path asked for.
class ServidorPaginas : public orv::test::ServidorPaginasPrueba {
public:
  ServidorPaginas() : ServidorPaginasPrueba("Noticia ") {}
};

using orv::test::BombearHasta;

// A news item (the document's numeric forms are worked out when it is offered to the document).
tagNoticia Noticia(int id, const char* fecha, const char* hora, const char* titular, const char* prioridad = "N",
                   const char* empresa = "TEF", const char* agencia = "030311KOV.NEWS");
// The news record of the item as the data server sends it.
CString Registro(const tagNoticia& n);

class VentanaNoticias : public orv::test::AppFolders {
protected:
  void SetUp() override;
  void TearDown() override;

  // Opens a new news document (its window included); null when it failed.
  CDocumentoNoticiasPrueba* Abrir();
  CMarcoNoticiasPrueba* Marco() const;
  CVistaContenedor* Pagina(int i) const;
  CGridNoticias* Lista(int i) const;
  // The rows' ids, top to bottom.
  static std::vector<int> Ids(const CGridNoticias& lista);

  std::unique_ptr<CWinApp> app_;
  CMultiDocTemplate* plantilla_ = nullptr;
  CServidorFalso servidor_;
  CDocumentoNoticiasPrueba* doc_ = nullptr;
};

}  // namespace newstest
