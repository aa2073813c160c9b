// @vitest-environment node
// The layer rule itself: an import that points up a layer, into another
// feature, or past a folder's index.ts fails the lint; the allowed ways pass.
import { ESLint } from 'eslint';
import { beforeAll, describe, expect, it } from 'vitest';

const eslint = new ESLint({ cwd: new URL('..', import.meta.url).pathname });

async function layerErrors(filePath: string, source: string): Promise<number[]> {
  const [result] = await eslint.lintText(source, { filePath });
  return result.messages.filter((m) => m.ruleId === 'boundaries/dependencies').map((m) => m.line);
}

describe('layer rule', () => {
  // The first lint loads the parser, plugins and resolver: seconds on a busy machine.
  beforeAll(() => eslint.lintText('', { filePath: 'src/app/warm.ts' }), 120_000);

  it.each([
    ['shared importing a domain', 'src/shared/lib/x.ts', "import { useAuthStore } from '@/domain/auth';"],
    ['shared importing app, relatively', 'src/shared/ui/x.ts', "import { App } from '../../app/App';"],
    ['a domain importing a feature', 'src/domain/auth/x.ts', "import { HubSurface } from '@/features/hub';"],
    ['a domain reaching into another domain', 'src/domain/content/x.ts', "import { authApi } from '../auth/authApi';"],
    ['a feature importing app', 'src/features/hub/x.ts', "import { App } from '@/app/App';"],
    ['a feature importing another feature', 'src/features/hub/x.ts', "import { KorvaPanel } from '@/features/korva';"],
    ['a feature reaching past a domain index', 'src/features/hub/x.ts', "import { authApi } from '@/domain/auth/authApi';"],
    ['app reaching past a feature index', 'src/app/x.ts', "import { KorvaPanel } from '@/features/korva/components/NodePanel';"],
  ])('refuses %s', async (_name, file, source) => {
    expect(await layerErrors(file, `${source}\nexport const used = 1;\n`)).toEqual([1]);
  });

  it('allows imports down the layers, through index files and inside a folder', async () => {
    const source = [
      "import { t } from '@/shared/i18n';",
      "import { useAuthStore } from '@/domain/auth';",
      "import { KorvaPanel } from './components/NodePanel';",
      "import { HubSurface } from '@/features/hub';",
    ];
    expect(await layerErrors('src/features/korva/x.ts', source.slice(0, 3).join('\n'))).toEqual([]);
    expect(await layerErrors('src/app/x.ts', source.join('\n'))).toEqual([]);
  });
});
