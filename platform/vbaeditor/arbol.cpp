// The project tree (see arbol.h).
#include "vbaeditor/arbol.h"

#include "vba/vbe.h"

#include <algorithm>
#include <set>

namespace orv::vbaeditor {

// The file name is asked for only once HasFileName says there is one, because FileName raises
// kVbeNotSaved for a project never saved. The cut falls after the last slash of either kind, and a
// path with no slash is shown whole.
std::string CArbolProyectos::TituloProyecto(const orv::vba::VBProject& proyecto) {
  std::string titulo = proyecto.Name();
  if (proyecto.HasFileName()) {
    const std::string& ruta = proyecto.FileName();
    const std::size_t barra = ruta.find_last_of("/\\");
    titulo += " (" + (barra == std::string::npos ? ruta : ruta.substr(barra + 1)) + ")";
  }
  return titulo;
}

void CArbolProyectos::Refrescar(orv::vba::Vbe& vbe) {
  // What the user had open and selected, to keep it.
  std::set<const void*> abiertos;
  // Kept apart from abiertos so that a project the user had collapsed, which is known but not
  // open, can be told from a new one. Both sets only compare addresses, so a project already
  // removed from the model is not touched.
  std::set<const void*> conocidos;
  for (HTREEITEM h = GetRootItem(); h; h = GetNextSiblingItem(h)) {
    if (const Elemento* e = GetElemento(h)) {
      conocidos.insert(e->proyecto);
      if (GetItemState(h, TVIS_EXPANDED) & TVIS_EXPANDED) abiertos.insert(e->proyecto);
    }
  }
  // A copy, since the pointer GetElemento gives leads into m_elementos, which is emptied below.
  Elemento seleccion;
  if (const Elemento* e = GetElemento(GetSelectedItem())) seleccion = *e;

  m_bSilencio = true;
  DeleteAllItems();
  m_bSilencio = false;
  m_elementos.clear();
  HTREEITEM aSeleccionar = nullptr;
  // The item data is the list's size after the push, so the first item carries 1 and finds its
  // element at index 0. Zero is left to mean an item with no element.
  auto anadir = [this](const char* texto, HTREEITEM padre, Elemento e) {
    HTREEITEM h = InsertItem(texto, padre);
    m_elementos.push_back(e);
    SetItemData(h, static_cast<DWORD_PTR>(m_elementos.size()));
    return h;
  };
  orv::vba::VBProjects& proyectos = vbe.VBProjects();
  for (int i = 1; i <= proyectos.Count(); ++i) {
    orv::vba::VBProject& p = proyectos.Item(i);
    HTREEITEM raiz = anadir(TituloProyecto(p).c_str(), TVI_ROOT, Elemento{&p, nullptr});
    // A folder carries the same element as its project's root, so after a rebuild a selected
    // folder gives way to the root.
    if (seleccion.proyecto == &p && !seleccion.modulo) aSeleccionar = raiz;
    struct Carpeta {
      const char* titulo;
      orv::vba::ComponentType tipo;
    };
    const Carpeta carpetas[] = {{kCarpetaDisenadores, orv::vba::ComponentType::Designer},
                                {kCarpetaClases, orv::vba::ComponentType::ClassModule},
                                {kCarpetaModulos, orv::vba::ComponentType::StdModule}};
    orv::vba::VBComponents& componentes = p.VBComponents();
    for (const Carpeta& c : carpetas) {
      HTREEITEM carpeta = nullptr;
      for (int k = 1; k <= componentes.Count(); ++k) {
        orv::vba::VBComponent& m = componentes.Item(k);
        if (m.Type() != c.tipo) continue;
        // The folder is made when its first component turns up, so a type without components
        // leaves no empty folder.
        if (!carpeta) carpeta = anadir(c.titulo, raiz, Elemento{&p, nullptr});
        HTREEITEM h = anadir(m.Name().c_str(), carpeta, Elemento{&p, &m});
        if (seleccion.modulo == &m) aSeleccionar = h;
      }
      // Expanding waits until the children are in, as a tree view does not expand an item without
      // any. Folders reopen at each rebuild; only the state of the roots is kept.
      if (carpeta) Expand(carpeta, TVE_EXPAND);
    }
    if (!conocidos.count(&p) || abiertos.count(&p)) Expand(raiz, TVE_EXPAND);
  }
  if (aSeleccionar) {
    m_bSilencio = true;
    SelectItem(aSeleccionar);
    m_bSilencio = false;
  }
  Invalidate(FALSE);
}

const CArbolProyectos::Elemento* CArbolProyectos::GetElemento(HTREEITEM hItem) const {
  if (!hItem) return nullptr;
  const DWORD_PTR n = GetItemData(hItem);
  if (n == 0 || n > m_elementos.size()) return nullptr;
  return &m_elementos[n - 1];
}

HTREEITEM CArbolProyectos::BuscarModulo(const orv::vba::VBComponent* modulo) const {
  if (!modulo) return nullptr;
  for (HTREEITEM p = GetRootItem(); p; p = GetNextSiblingItem(p))
    for (HTREEITEM c = GetChildItem(p); c; c = GetNextSiblingItem(c))
      for (HTREEITEM m = GetChildItem(c); m; m = GetNextSiblingItem(m))
        if (const Elemento* e = GetElemento(m); e && e->modulo == modulo) return m;
  return nullptr;
}

// Only the roots are searched: folders and components hold the same project pointer.
HTREEITEM CArbolProyectos::BuscarProyecto(const orv::vba::VBProject* proyecto) const {
  for (HTREEITEM p = GetRootItem(); p; p = GetNextSiblingItem(p))
    if (const Elemento* e = GetElemento(p); e && e->proyecto == proyecto) return p;
  return nullptr;
}

void CArbolProyectos::SeleccionarModulo(const orv::vba::VBComponent* modulo) {
  HTREEITEM h = BuscarModulo(modulo);
  // A component already selected returns here, so the tree neither expands nor scrolls for it.
  if (!h || GetSelectedItem() == h) return;
  if (HTREEITEM raiz = GetParentItem(GetParentItem(h))) Expand(raiz, TVE_EXPAND);
  m_bSilencio = true;
  SelectItem(h);
  m_bSilencio = false;
  EnsureVisible(h);
}

std::vector<std::string> CArbolProyectos::Contenido() const {
  std::vector<std::string> out;
  // The lambda receives itself as self in order to recurse. Parents come before their children,
  // and a component at level 2 is indented by four blanks.
  auto recorrer = [&](auto&& self, HTREEITEM h, int nivel) -> void {
    for (; h; h = GetNextSiblingItem(h)) {
      out.push_back(std::string(static_cast<std::size_t>(nivel) * 2, ' ') + std::string(GetItemText(h).GetString()));
      self(self, GetChildItem(h), nivel + 1);
    }
  };
  recorrer(recorrer, GetRootItem(), 0);
  return out;
}

}  // namespace orv::vbaeditor
