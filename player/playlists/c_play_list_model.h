#pragma once

#include <QAbstractTableModel>
#include <memory>
#include <vector>

#include "playlists/play_item.h"

// The rows of one play list: a record per row, column 0 the titles, column 1 the album
// name; the tool tip of a row is its info tip. Used on the interface thread only.
class c_play_list_model : public QAbstractTableModel {
  Q_OBJECT

 public:
  using record = std::shared_ptr<play_item>;

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  int count() const { return static_cast<int>(rows_.size()); }
  const record& at(int row) const { return rows_.at(static_cast<size_t>(row)); }
  void append(const std::vector<record>& records);
  void insert(int row, record item);
  void remove(int row);
  void clear();

  // "歌曲名: " column 0, a line break, "专辑名: " column 1.
  static std::string info_tip(const play_item& item);

 private:
  std::vector<record> rows_;
};
