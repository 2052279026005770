-- The delivered play list database (config/morvane.x): the play list and the category
-- list, same columns. WAL lets a list loader read while the interface thread writes.
pragma journal_mode = wal;

create table play_list (
  id integer primary key autoincrement,
  music_title_english text,
  music_title_chinese text,
  music_url text,
  album_url text
);

create table play_list_my (
  id integer primary key autoincrement,
  music_title_english text,
  music_title_chinese text,
  music_url text,
  album_url text
);
