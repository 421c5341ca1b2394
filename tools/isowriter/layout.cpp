// Placement of the trees, tables and data of an image (see layout.h).
#include "tools/isowriter/layout.h"

#include <algorithm>

#include "tools/isowriter/iso_names.h"

namespace keldan::iso {
namespace {

// Rounds up: 0 bytes take no sector, 1 byte takes one, and one byte more than a sector takes two.
uint32_t sectorsOf(uint64_t bytes) {
  return static_cast<uint32_t>((bytes + kSector - 1) / kSector);
}

struct Child {
  size_t node;
  std::string id;
};

// The visible children of a folder with unique identifiers, for one tree: the ISO 9660 tree or the
// Joliet tree, which differ in what hides a node (`hidden`) and in how names are made (`nameOf`),
// kept unique (`makeUnique`) and written (`identifier`).
template <typename Name, typename NameOf, typename MakeUnique, typename Identifier>
std::vector<Child> treeChildren(const ImageInput& input, const Node& folder, bool Node::*hidden,
                                NameOf nameOf, MakeUnique makeUnique, Identifier identifier) {
  std::vector<size_t> nodes;
  std::vector<Name> names;
  for (size_t c : folder.children) {
    const Node& n = input.nodes[c];
    // A hidden node is dropped before names are made unique, so it uses up no identifier. Hiding a
    // folder hides what is below it as well, since buildTree does not get to descend into it.
    if (n.*hidden) continue;
    nodes.push_back(c);
    names.push_back(nameOf(n));
  }
  // Works in source order, before buildTree sorts, so the earlier child keeps its plain name. It
  // must keep the count and order of the names, because the loop below pairs them with nodes by
  // index.
  makeUnique(names);
  std::vector<Child> children;
  for (size_t i = 0; i < nodes.size(); ++i)
    children.push_back(Child{nodes[i], identifier(names[i])});
  return children;
}

std::vector<Child> isoChildren(const ImageInput& in, const Node& folder) {
  return treeChildren<IsoName>(
      in, folder, &Node::hideIso,
      [&](const Node& n) { return isoNameOf(n.ansiName, n.folder, in.names); },
      [&](std::vector<IsoName>& names) { makeUniqueIso(names, in.names); },
      [&](const IsoName& name) { return isoIdentifier(name, in.names); });
}

std::vector<Child> jolietChildren(const ImageInput& in, const Node& folder) {
  return treeChildren<JolietName>(
      in, folder, &Node::hideJoliet,
      [&](const Node& n) { return jolietNameOf(n.name, n.folder, in.jolietMaxChars); },
      [&](std::vector<JolietName>& names) { makeUniqueJoliet(names, in.jolietMaxChars); },
      [](const JolietName& name) { return jolietIdentifier(name); });
}

template <typename ChildrenOf>
PlannedTree buildTree(const ImageInput& input, size_t unit, ChildrenOf childrenOf) {
  PlannedTree tree;
  // The root is node 0, its own parent, and has a single zero byte as identifier.
  tree.dirs.push_back(PlannedDir{0, 0, std::string(1, '\0'), 0, 0, {}});
  // The vector grows while it is walked, which visits folders level by level with siblings in
  // identifier order. That is the order a path table needs, and parent indexes point to earlier
  // entries. Folders are reached by index because push_back may move the vector's elements.
  for (size_t d = 0; d < tree.dirs.size(); ++d) {
    std::vector<Child> children = childrenOf(input, input.nodes[tree.dirs[d].node]);
    std::stable_sort(children.begin(), children.end(), [&](const Child& a, const Child& b) {
      return identifierBefore(a.id, input.nodes[a.node].folder, b.id, input.nodes[b.node].folder,
                              unit);
    });
    for (const Child& c : children) {
      PlannedRecord record;
      record.id = c.id;
      record.node = c.node;
      if (input.nodes[c.node].folder) {
        record.flags = kFlagDirectory;
        record.lba = static_cast<uint32_t>(tree.dirs.size());  // the dir index until placed
        tree.dirs.push_back(PlannedDir{c.node, d, c.id, 0, 0, {}});
      }
      tree.dirs[d].records.push_back(record);
    }
  }
  return tree;
}

// Expands file records into their extents once the data has its place; sizes directories.
bool placeRecords(const ImageInput& input, const Layout& layout, bool isoTree, PlannedTree& tree,
                  std::string& error) {
  for (PlannedDir& dir : tree.dirs) {
    // Replaces the list with one where a large file has several records. It must run only once on
    // a tree, since a second pass would expand the extents again; planLayout sizes copies for that
    // reason.
    std::vector<PlannedRecord> records;
    for (const PlannedRecord& r : dir.records) {
      const Node& node = input.nodes[r.node];
      if (node.folder) {
        records.push_back(r);
        continue;
      }
      uint64_t size = input.files[node.data].size;
      // The size field of a record has 32 bits, so a larger file needs several extents.
      if (size > 0xFFFFFFFFull && !input.multiExtent) {
        error = nodePath(input, r.node) + " is 4 GiB or larger; use -iso-level 3 or higher";
        return false;
      }
      uint8_t flags = isoTree && node.existenceBit ? kFlagExistence : 0;
      for (const PlannedRecord& e :
           fileRecords(r.id, r.node, layout.dataLba[node.data], size, flags))
        records.push_back(e);
    }
    dir.records = records;
    // Starts with the two records for the folder itself and its parent, 34 bytes each, so an empty
    // folder still takes one sector.
    uint32_t bytes = 2 * recordLength(1);
    for (const PlannedRecord& r : dir.records) {
      uint32_t len = recordLength(r.id.size());
      // A record may not cross a sector boundary. With 2048-byte sectors, a 40-byte record due at
      // 2020 moves to 2048 and the count goes on from 2088.
      if (bytes % kSector + len > kSector) bytes += kSector - bytes % kSector;
      bytes += len;
    }
    dir.size = sectorsOf(bytes) * kSector;
  }
  return true;
}

void placeDirs(PlannedTree& tree, uint32_t& cursor) {
  // Needs the sizes from placeRecords. All folders get their place before the second loop, because
  // a parent comes before its children and its records need their addresses.
  for (PlannedDir& dir : tree.dirs) {
    dir.lba = cursor;
    cursor += dir.size / kSector;
  }
  for (PlannedDir& dir : tree.dirs) {
    for (PlannedRecord& r : dir.records) {
      if (r.flags & kFlagDirectory) {
        // Until here r.lba is an index into tree.dirs; it is now replaced by the sector. Running
        // this twice would take sectors for indexes.
        const PlannedDir& child = tree.dirs[r.lba];
        r.lba = child.lba;
        r.size = child.size;
      }
    }
  }
}

void placePathTables(PlannedTree& tree, uint32_t& cursor) {
  // Needs only the identifiers, so it can run before directories are placed. The little-endian and
  // big-endian tables have the same size and follow each other.
  tree.pathTableSize = 0;
  for (const PlannedDir& dir : tree.dirs) tree.pathTableSize += pathRecordLength(dir.id.size());
  tree.lPathLba = cursor;
  cursor += sectorsOf(tree.pathTableSize);
  tree.mPathLba = cursor;
  cursor += sectorsOf(tree.pathTableSize);
}

// File data: boot images first, then the files in tree order; a shared copy is placed once.
void placeData(const ImageInput& input, const SharedCopies& shared, Layout& layout,
               uint32_t& cursor) {
  layout.dataLba.assign(input.files.size(), 0);
  std::vector<bool> placed(input.files.size(), false);
  std::vector<size_t> order;
  for (const BootEntry& entry : input.boot) order.push_back(entry.data);
  for (const Node& node : input.nodes)
    if (!node.folder && node.data != kNoData) order.push_back(node.data);
  for (size_t d : order) {
    size_t owner = shared[d];
    // The boot catalog gets no data sectors, as it has its own sector in the metadata. Marking the
    // owner rather than the copy is what places shared bytes once.
    if (placed[owner] || input.files[owner].bootCatalog) continue;
    placed[owner] = true;
    // An empty file takes no sector and keeps address 0.
    if (input.files[owner].size == 0) continue;
    layout.dataLba[owner] = cursor;
    layout.writeOrder.push_back(owner);
    cursor += sectorsOf(input.files[owner].size);
  }
  // Gives each copy the address of its owner, so records of any copy lead to the same sectors.
  for (size_t d = 0; d < input.files.size(); ++d) {
    if (input.files[d].bootCatalog)
      layout.dataLba[d] = layout.catalogLba;
    else
      layout.dataLba[d] = layout.dataLba[shared[d]];
  }
}

}  // namespace

// Must give the same length as directoryRecord in iso_records.cpp, pad byte included.
uint32_t recordLength(size_t idLength) {
  return static_cast<uint32_t>(33 + idLength + (idLength % 2 == 0 ? 1 : 0));
}

// Must give the same length as pathTableRecord in iso_records.cpp.
uint32_t pathRecordLength(size_t idLength) {
  return static_cast<uint32_t>(8 + idLength + (idLength % 2));
}

std::vector<PlannedRecord> fileRecords(const std::string& id, size_t node, uint32_t lba,
                                       uint64_t size, uint8_t flags) {
  std::vector<PlannedRecord> records;
  if (size <= 0xFFFFFFFFull) {
    records.push_back(PlannedRecord{id, lba, static_cast<uint32_t>(size), flags, node});
    return records;
  }
  // The parts lie back to back and share one identifier; all but the last carry the multi-extent
  // flag. The address of a part is exact only if kMaxExtent is a whole number of sectors.
  for (uint64_t offset = 0; offset < size; offset += kMaxExtent) {
    uint64_t part = std::min(kMaxExtent, size - offset);
    bool last = offset + part == size;
    uint8_t f = static_cast<uint8_t>(flags | (last ? 0 : kFlagMultiExtent));
    records.push_back(PlannedRecord{id, static_cast<uint32_t>(lba + offset / kSector),
                                    static_cast<uint32_t>(part), f, node});
  }
  return records;
}

std::string nodePath(const ImageInput& input, size_t node) {
  std::string path;
  // Climbs to the root at node 0, putting each name in front; the root itself gives "/".
  for (size_t n = node; n != 0; n = input.nodes[n].parent) path = "/" + input.nodes[n].name + path;
  return path.empty() ? "/" : path;
}

bool planLayout(const ImageInput& input, const SharedCopies& shared, Layout& layout,
                std::string& error) {
  layout = Layout();
  layout.iso = buildTree(input, 1, isoChildren);
  if (input.joliet) layout.joliet = buildTree(input, 2, jolietChildren);
  // Path tables number folders in 16 bits. Without Joliet that tree has no folders, and the steps
  // below that still run on it do nothing.
  if (layout.iso.dirs.size() > 0xFFFF || layout.joliet.dirs.size() > 0xFFFF) {
    error = "the tree has more than 65535 folders, more than a path table can number";
    return false;
  }
  // Sectors 0 to 15 are the system area. The boot record must come right after the primary
  // descriptor, as El Torito looks for it in sector 17.
  uint32_t cursor = 16;
  ++cursor;  // the primary volume descriptor
  if (!input.boot.empty()) layout.bootRecordLba = cursor++;
  if (input.joliet) layout.jolietDescriptorLba = cursor++;
  layout.terminatorLba = cursor++;
  placePathTables(layout.iso, cursor);
  if (input.joliet) placePathTables(layout.joliet, cursor);
  if (!input.boot.empty()) layout.catalogLba = cursor++;

  // Directory sizes depend only on names and extent counts, so they are known before the data
  // has its place; the data follows the directories.
  Layout sizing = layout;
  sizing.dataLba.assign(input.files.size(), 0);
  PlannedTree isoSized = layout.iso, jolietSized = layout.joliet;
  if (!placeRecords(input, sizing, true, isoSized, error) ||
      !placeRecords(input, sizing, false, jolietSized, error))
    return false;
  uint64_t dirSectors = 0;
  for (const PlannedDir& d : isoSized.dirs) dirSectors += d.size / kSector;
  for (const PlannedDir& d : jolietSized.dirs) dirSectors += d.size / kSector;
  // Added up in 64 bits so that an oversized image is caught before the 32-bit cursors are used.
  // Copies and the boot catalog add nothing, as in placeData.
  uint64_t dataStart = cursor + dirSectors;
  uint64_t end = dataStart;
  for (size_t d = 0; d < input.files.size(); ++d)
    if (shared[d] == d && !input.files[d].bootCatalog) end += sectorsOf(input.files[d].size);
  if (end > 0xFFFFFFFFull) {
    error = "the image would be larger than ISO 9660 can address (8 TiB)";
    return false;
  }
  uint32_t dataCursor = static_cast<uint32_t>(dataStart);
  layout.firstDataLba = dataCursor;
  placeData(input, shared, layout, dataCursor);
  // The trees are still unexpanded here, as sizing worked on copies. Records go first because
  // placeDirs needs the directory sizes; cursor still stands right after the tables and catalog,
  // so the directories fill exactly the gap up to firstDataLba.
  if (!placeRecords(input, layout, true, layout.iso, error) ||
      !placeRecords(input, layout, false, layout.joliet, error))
    return false;
  placeDirs(layout.iso, cursor);
  placeDirs(layout.joliet, cursor);
  layout.totalSectors = dataCursor;
  uint64_t bytes = uint64_t{layout.totalSectors} * kSector;
  // A limit of 0 means no limit. The layout is already filled in when this fails, so callers must
  // go by the return value.
  if (input.sizeLimit != 0 && bytes > input.sizeLimit) {
    error = "the image would be " + std::to_string(bytes) + " bytes, over the limit of " +
            std::to_string(input.sizeLimit);
    return false;
  }
  return true;
}

}  // namespace keldan::iso
