// The project tree of the code editor: one root per project of the model, captioned with the
// project's name and, once it has one, its file name ("MiMedia (MiMedia.vba)"); under it the
// folders "Diseñadores", "Módulos de clase" and "Módulos" (only those that hold something), each
// with its components in the model's order. Activating a component (double click, Enter) sends the
// parent NM_DBLCLK / NM_RETURN as a tree view does; GetElemento tells what an item stands for.
#pragma once

#include "ui/controls/commctrl.h"

#include <string>
#include <vector>

namespace orv::vba {
class Vbe;
class VBProject;
class VBComponent;
}  // namespace orv::vba

namespace orv::vbaeditor {

// Folder captions of the tree.
inline constexpr const char* kCarpetaDisenadores = "Diseñadores";
inline constexpr const char* kCarpetaClases = "Módulos de clase";
inline constexpr const char* kCarpetaModulos = "Módulos";

class CArbolProyectos : public CTreeCtrl {
public:
  struct Elemento {
    orv::vba::VBProject* proyecto = nullptr;
    orv::vba::VBComponent* modulo = nullptr;  // null for a project or a folder
  };

  // Rebuilds the tree from the model, keeping the selection and the expanded projects where
  // they still exist. Every project opens expanded the first time it shows.
  void Refrescar(orv::vba::Vbe& vbe);
  // What an item stands for (null for an item that is not the tree's).
  const Elemento* GetElemento(HTREEITEM hItem) const;
  // The item of a component or project (null when not in the tree).
  HTREEITEM BuscarModulo(const orv::vba::VBComponent* modulo) const;
  HTREEITEM BuscarProyecto(const orv::vba::VBProject* proyecto) const;
  // Selects the component's item (expanding its project) without telling the parent.
  void SeleccionarModulo(const orv::vba::VBComponent* modulo);
  // The tree as text, one item a line, indented by two blanks a level (tests and the log).
  std::vector<std::string> Contenido() const;

  // True while SeleccionarModulo selects (the parent ignores that TVN_SELCHANGED).
  bool EnSilencio() const { return m_bSilencio; }

  // The caption of a project's root.
  static std::string TituloProyecto(const orv::vba::VBProject& proyecto);

private:
  std::vector<Elemento> m_elementos;  // item data: index + 1 into this list
  bool m_bSilencio = false;
};

}  // namespace orv::vbaeditor
