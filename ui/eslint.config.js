// Lint for the page: TypeScript, the React hooks rules, and the layers.
// Imports flow one way, shared -> domain -> features -> app; a domain or
// feature folder is reached from outside only through its index.ts, and
// features never import each other.
import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';
import boundaries from 'eslint-plugin-boundaries';
import importX from 'eslint-plugin-import-x';
import { createTypeScriptImportResolver } from 'eslint-import-resolver-typescript';

const layers = {
  files: ['src/**/*.{ts,tsx}'],
  plugins: { boundaries },
  settings: {
    'import/resolver': { typescript: { project: './tsconfig.json' } },
    'boundaries/include': ['src/**/*'],
    'boundaries/elements': [
      { type: 'shared', pattern: 'src/shared' },
      { type: 'domain', pattern: 'src/domain/*', capture: ['area'] },
      { type: 'feature', pattern: 'src/features/*', capture: ['area'] },
      { type: 'app', pattern: 'src/app' },
    ],
  },
  rules: {
    'boundaries/dependencies': [
      2,
      {
        default: 'disallow',
        message: '{{ from.element.types.[0] }} may not import {{ to.element.types.[0] }} here (layers: shared -> domain -> features -> app; domain and feature folders only through their index.ts)',
        policies: [
          { from: { element: { type: 'shared' } }, allow: { to: { element: { type: 'shared' } } } },
          { from: { element: { type: 'domain' } }, allow: { to: { element: { types: ['shared', 'domain'] } } } },
          {
            from: { element: { type: 'feature' } },
            allow: [
              { to: { element: { types: ['shared', 'domain'] } } },
              { to: { element: { type: 'feature', captured: { area: '{{ from.element.captured.area }}' } } } },
            ],
          },
          { from: { element: { type: 'app' } }, allow: { to: { element: { types: ['shared', 'domain', 'feature', 'app'] } } } },
          // From outside, a domain or feature folder shows only its index.ts.
          { disallow: { to: { element: { types: ['domain', 'feature'], fileInternalPath: '!index.ts' } } } },
          { allow: { dependency: { relationship: { to: 'internal' } } } },
        ],
      },
    ],
  },
};

// No import circles, type-only imports included: a circle hides which file
// holds a thing and makes start-up order matter.
const noCircles = {
  files: ['src/**/*.{ts,tsx}'],
  plugins: { 'import-x': importX },
  settings: {
    ...importX.flatConfigs.typescript.settings,
    'import-x/resolver-next': [createTypeScriptImportResolver({ project: './tsconfig.json' })],
  },
  rules: { 'import-x/no-cycle': ['error', { ignoreExternal: true, includeTypes: true }] },
};

export default tseslint.config(
  { ignores: ['dist/**', 'node_modules/**', 'public/**', 'scripts/**', 'tests/**'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['src/**/*.{ts,tsx}'],
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_', ignoreRestSiblings: true }],
    },
  },
  layers,
  noCircles,
);
