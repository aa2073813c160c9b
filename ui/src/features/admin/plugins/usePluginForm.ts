// The plugin editor's form. It is seeded in the very render that opens the
// editor or turns it to another plugin: a reset left to an effect runs after
// the page has painted, and on a busy machine it wiped what was typed into the
// first frame. Afterwards the form follows the store's copy of the record (a
// list reload, the server's answer to a save) only while nothing was typed
// over it; the record's language files, which live on the server, always follow.
import { useCallback, useState, type SetStateAction } from 'react';
import type { AdminPlugin, LanguageFileRecord, PluginForm } from '../api/adminTypes';
import { formFromRecord, newPluginForm } from './pluginForm';

interface Seeded {
  key: string | null;
  record: AdminPlugin | null;
  form: PluginForm;
  /** The form as the record gave it: the form differs from it once edited. */
  base: PluginForm;
  files: LanguageFileRecord[];
}

const formOf = (record: AdminPlugin | null) => (record ? formFromRecord(record) : newPluginForm());
const sameForm = (a: PluginForm, b: PluginForm) => a === b || JSON.stringify(a) === JSON.stringify(b);

function seed(key: string | null, record: AdminPlugin | null): Seeded {
  const form = formOf(record);
  return { key, record, form, base: form, files: record?.languageFiles ?? [] };
}

function follow(state: Seeded, key: string | null, record: AdminPlugin | null): Seeded {
  if (state.key !== key || sameForm(state.form, state.base)) return seed(key, record);
  return { ...state, record, base: formOf(record), files: record?.languageFiles ?? [] };
}

/** `key` names what the editor shows (null while closed); `record` is the store's copy of it. */
export function usePluginForm(key: string | null, record: AdminPlugin | null) {
  const [state, setState] = useState(() => seed(key, record));
  let current = state;
  if (state.key !== key || state.record !== record) {
    current = follow(state, key, record);
    setState(current);
  }
  const setForm = useCallback((update: SetStateAction<PluginForm>) => {
    setState((s) => ({ ...s, form: typeof update === 'function' ? update(s.form) : update }));
  }, []);
  const setFiles = useCallback((update: SetStateAction<LanguageFileRecord[]>) => {
    setState((s) => ({ ...s, files: typeof update === 'function' ? update(s.files) : update }));
  }, []);
  return { form: current.form, setForm, files: current.files, setFiles };
}
