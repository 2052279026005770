#include "playlists/c_play_list_model.h"

int c_play_list_model::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count();
}

int c_play_list_model::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 2;
}

QVariant c_play_list_model::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const play_item& item = *at(index.row());
  if (role == Qt::DisplayRole) {
    return QString::fromStdString(index.column() == 0 ? item.column_0_text() : item.album_name);
  }
  if (role == Qt::ToolTipRole) return QString::fromStdString(info_tip(item));
  return {};
}

void c_play_list_model::append(const std::vector<record>& records) {
  if (records.empty()) return;
  beginInsertRows({}, count(), count() + static_cast<int>(records.size()) - 1);
  rows_.insert(rows_.end(), records.begin(), records.end());
  endInsertRows();
}

void c_play_list_model::insert(int row, record item) {
  beginInsertRows({}, row, row);
  rows_.insert(rows_.begin() + row, std::move(item));
  endInsertRows();
}

void c_play_list_model::remove(int row) {
  beginRemoveRows({}, row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
}

void c_play_list_model::clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

std::string c_play_list_model::info_tip(const play_item& item) {
  return "歌曲名: " + item.column_0_text() + "\r\n" + "专辑名: " + item.album_name;
}
